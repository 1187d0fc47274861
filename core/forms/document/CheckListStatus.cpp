/*
 * Turns the lines of a check list into one status text and back. The writer escapes each CR inside
 * an item's text before joining, so the reader can split at CR first and unescape afterwards.
 */
#include "core/forms/document/CheckListStatus.h"
#include "core/forms/document/FormVocabulary.h"
#include "platform/base/Exception.h"

namespace {


int WholeNumber(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        throw Exception(QStringLiteral("'%1' 不是有效的整数值.").arg(text));
    return value;
}

} // namespace

QString CheckListStatusText(const QList<TCheckListLine>& lines)
{
    QStringList texts;
    texts.reserve(lines.size());
    for (const TCheckListLine& line : lines)
        texts.append((line.Checked ? QLatin1String("1|") : QLatin1String("0|")) + QString::number(line.Code)
                     + QLatin1Char('|') + QString(line.Text).replace(QLatin1Char('\r'), EscapedCr));
    return texts.join(QLatin1Char('\r'));
}

QList<TCheckListLine> ParseCheckListStatus(const QString& status)
{
    QList<TCheckListLine> lines;
    // Splitting an empty text would give one empty piece, whose missing check mark would raise.
    if (status.isEmpty())
        return lines;
    for (const QString& piece : status.split(QLatin1Char('\r'))) {
        // Only the first two bars separate: "1|20|A|B" gives checked, code 20 and the text "A|B".
        const qsizetype bar = piece.indexOf(QLatin1Char('|'));
        const QString rest = bar < 0 ? QString() : piece.mid(bar + 1);
        const qsizetype bar2 = rest.indexOf(QLatin1Char('|'));
        TCheckListLine line;
        // A piece without a bar passes an empty string on, which WholeNumber refuses. A whole
        // number other than 1 reads as unchecked.
        line.Checked = WholeNumber(bar < 0 ? QString() : piece.left(bar)) == 1;
        line.Code = WholeNumber(bar2 < 0 ? QString() : rest.left(bar2));
        line.Text = bar2 < 0 ? QString() : rest.mid(bar2 + 1).replace(EscapedCr, QLatin1String("\r"));
        lines.append(line);
    }
    return lines;
}
