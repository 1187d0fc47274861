/*
 * Builds a Content-Disposition value carrying the file name twice: as plain ASCII with underscores
 * for unfit characters, and percent-encoded as UTF-8.
 */
#include "web/html/ContentDisposition.h"

#include <QUrl>

QString ContentDisposition(const QString& kind, const QString& fileName)
{
    QString clean = fileName;
    // Control characters go first, so a line break in the name cannot split the header.
    clean.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
    QString ascii;
    for (const QChar c : std::as_const(clean))
        ascii += c.unicode() < 0x7f && c != u'"' && c != u'\\' && c != u';' ? c : u'_';
    return QStringLiteral("%1; filename=\"%2\"; filename*=UTF-8''%3")
        .arg(kind, ascii, QString::fromLatin1(QUrl::toPercentEncoding(clean)));
}
