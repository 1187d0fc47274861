/*
 * Converts line ends between editor text and stored text; a single final LF is dropped, so "a\n\n"
 * is stored as "a\r\n".
 */
#include "core/forms/document/EditorText.h"

QString StoredLinesText(const QString& editorText)
{
    QString text = editorText;
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

QString EditorLinesText(const QString& storedText)
{
    QString text = storedText;
    // Pairs go first; otherwise each CR LF would become two line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}
