/*
 * Splits URL-encoded text into name and value pairs and looks them up. ParseUrlEncoded cuts at "&"
 * and "=" first and decodes each part afterwards, so an encoded "%26" or "%3D" stays part of its
 * name or value. Lookups walk the list in order, ignoring case.
 */
#include "platform/web/WebFields.h"
#include "platform/web/WebHttpError.h"
#include "platform/web/WebMessages.h"

bool TWebFields::Contains(const QString& name) const
{
    for (const auto& item : FItems)
        if (item.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString TWebFields::Value(const QString& name) const
{
    for (const auto& item : FItems)
        if (item.first.compare(name, Qt::CaseInsensitive) == 0)
            return item.second;
    return QString();
}

QStringList TWebFields::Values(const QString& name) const
{
    QStringList out;
    for (const auto& item : FItems)
        if (item.first.compare(name, Qt::CaseInsensitive) == 0)
            out.append(item.second);
    return out;
}

void TWebFields::Remove(const QString& name)
{
    // Removes every field of that name, not just the first, so no repeated one stays behind.
    FItems.removeIf([&](const QPair<QString, QString>& item) { return item.first.compare(name, Qt::CaseInsensitive) == 0; });
}

namespace {
int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // -1 marks a character that is no hexadecimal digit, as 0 is a valid value.
    return -1;
}
} // namespace

QString DecodeUrlText(const QByteArray& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            bytes.append(' ');
        } else if (c == '%' && i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0 && HexDigitValue(text[i + 2]) >= 0) {
            // "%41" gives 4 * 16 + 1 = 65, the letter A. Bytes are collected first and read as
            // UTF-8 at the end, because one character may span several escapes.
            bytes.append(char(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2])));
            i += 2;
        } else {
            bytes.append(c);
        }
    }
    return QString::fromUtf8(bytes);
}

void ParseUrlEncoded(const QByteArray& text, TWebFields& fields)
{
    qsizetype start = 0;
    // For "a=1&&b" the pieces are "a=1", an empty one that is skipped, and "b"; start then becomes
    // 7, past the size of 6, and the loop ends.
    while (start <= text.size()) {
        qsizetype end = text.indexOf('&', start);
        if (end < 0)
            end = text.size();
        const QByteArray pair = text.mid(start, end - start);
        start = end + 1;
        if (pair.isEmpty())
            continue;
        // Counts fields already in the list before this call too.
        if (fields.Count() >= MaxWebFields)
            throw EWebHttpError(400, WebMessages::BadRequest);
        const qsizetype eq = pair.indexOf('=');
        if (eq < 0)
            fields.Add(DecodeUrlText(pair), QString());
        else
            fields.Add(DecodeUrlText(pair.left(eq)), DecodeUrlText(pair.mid(eq + 1)));
    }
}
