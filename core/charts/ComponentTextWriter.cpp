/*
 * Turns the tree back into text, collected as a list of lines. WriteObject, WriteProperties and
 * WriteValue share that list: a property opens a line with its name, and its value continues that
 * line or adds more below it. The list must therefore hold a line before WriteValue is called. The
 * level sets only the indentation, which the reader skips as blanks.
 */
#include "core/charts/ComponentTextWriter.h"

namespace {

constexpr int LineLength = 64;

QString Indent(int level)
{
    return QString(level * 2, QLatin1Char(' '));
}

// The string as quoted parts and #nnn characters, cut every 64 characters.
QStringList StringParts(const QString& text)
{
    QStringList parts;
    QString part;
    // Counts code points of the string, not characters written, so a part full of #nnn codes is
    // longer than 64 but no surrogate pair is split.
    int counted = 0;
    bool quoted = false;
    const QList<uint> codes = text.toUcs4();
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const uint code = codes[i];
        // An apostrophe goes out as a code instead of being doubled: It's becomes 'It'#39's'.
        const bool plain = code >= 0x20 && code != '\'' && code != 0x7F;
        if (plain) {
            if (!quoted) {
                part += QLatin1Char('\'');
                quoted = true;
            }
            const char32_t c = char32_t(code);
            part += QString::fromUcs4(&c, 1);
        } else {
            if (quoted) {
                part += QLatin1Char('\'');
                quoted = false;
            }
            part += QLatin1Char('#') + QString::number(code);
        }
        // Cuts only while characters remain: 64 give one part, 65 give two. An open quote is
        // closed first, since each part must be a complete string.
        if (++counted >= LineLength && i + 1 < codes.size()) {
            if (quoted)
                part += QLatin1Char('\'');
            quoted = false;
            parts.append(part);
            part.clear();
            counted = 0;
        }
    }
    if (quoted)
        part += QLatin1Char('\'');
    parts.append(part.isEmpty() ? QStringLiteral("''") : part);
    return parts;
}

// Declared ahead because collection items hold properties, which hold values again.
void WriteProperties(QStringList& out, const std::vector<TTextProperty>& properties, int level);

// Writes the value after "= " at the end of out's last line; further lines at level.
void WriteValue(QStringList& out, const TTextValue& value, int level)
{
    switch (value.Kind) {
    case TTextValue::Identifier:
    case TTextValue::Integer:
    case TTextValue::Float:
        out.last() += value.Text;
        return;
    case TTextValue::String: {
        const QStringList parts = StringParts(value.Text);
        // The size is in UTF-16 units, so 40 characters that need surrogate pairs are one part but
        // 80 units, and go on a line of their own.
        if (parts.size() == 1 && value.Text.size() <= LineLength) {
            out.last() += parts.first();
            return;
        }
        for (qsizetype i = 0; i < parts.size(); ++i)
            out.append(Indent(level + 1) + parts[i] + (i + 1 < parts.size() ? QStringLiteral(" +") : QString()));
        return;
    }
    case TTextValue::Set:
        out.last() += QLatin1Char('[') + value.Names.join(QStringLiteral(", ")) + QLatin1Char(']');
        return;
    case TTextValue::Binary: {
        out.last() += QLatin1Char('{');
        const QByteArray hex = value.Bytes.toHex().toUpper();
        // 64 digits are 32 bytes, so 33 bytes give a line of 64 digits and one of 2.
        for (qsizetype i = 0; i < hex.size(); i += LineLength)
            out.append(Indent(level + 1) + QString::fromLatin1(hex.mid(i, LineLength)));
        out.last() += QLatin1Char('}');
        return;
    }
    case TTextValue::List: {
        out.last() += QLatin1Char('(');
        for (const TTextValue& item : value.Items) {
            out.append(Indent(level + 1));
            WriteValue(out, item, level + 1);
        }
        out.last() += QLatin1Char(')');
        return;
    }
    case TTextValue::Collection: {
        out.last() += QLatin1Char('<');
        for (const auto& item : value.CollectionItems) {
            out.append(Indent(level + 1) + QStringLiteral("item"));
            WriteProperties(out, item, level + 2);
            out.append(Indent(level + 1) + QStringLiteral("end"));
        }
        // Joins the last line, giving "end>", or "<>" when there are no items.
        out.last() += QLatin1Char('>');
        return;
    }
    }
}

void WriteProperties(QStringList& out, const std::vector<TTextProperty>& properties, int level)
{
    for (const TTextProperty& property : properties) {
        out.append(Indent(level) + property.Name + QStringLiteral(" = "));
        if (property.Kept.isEmpty()) {
            WriteValue(out, property.Value, level);
            continue;
        }
        out.last() += property.Kept.first();
        // Kept lines carry their indentation relative to level 0, so adding this level puts them
        // where WriteValue would.
        for (qsizetype i = 1; i < property.Kept.size(); ++i)
            out.append(Indent(level) + property.Kept[i]);
    }
}

void WriteObject(QStringList& out, const TTextObject& object, int level)
{
    QString header = Indent(level) + object.Keyword + QLatin1Char(' ');
    // Without a name there is no colon, which the reader takes as a class alone.
    if (!object.Name.isEmpty())
        header += object.Name + QStringLiteral(": ");
    out.append(header + object.ClassName);
    WriteProperties(out, object.Properties, level + 1);
    for (const TTextObject& child : object.Children)
        WriteObject(out, child, level + 1);
    out.append(Indent(level) + QStringLiteral("end"));
}

} // namespace

QString WriteComponentText(const TTextObject& object)
{
    QStringList lines;
    WriteObject(lines, object, 0);
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QStringList WriteValueLines(const TTextValue& value)
{
    // Starts with one empty line because WriteValue appends to the last.
    QStringList lines{QString()};
    WriteValue(lines, value, 0);
    return lines;
}
