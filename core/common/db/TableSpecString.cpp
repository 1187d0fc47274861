/*
 * Converts between the one-line structure text and its parsed form. SplitTableSpecString brings a
 * text to exactly seven parts, ParseTableSpecParts matches the entries of those parts by position,
 * and the two index option functions translate between option numbers and engine flags.
 */
#include "core/common/db/TableSpecString.h"
#include "platform/data/FieldDefs.h"
#include "platform/base/Exception.h"

namespace {

// An empty text holds no entries; otherwise every comma starts a new one.
QStringList entries(const QString& part)
{
    if (part.isEmpty())
        return {};
    return part.split(QLatin1Char(','));
}

// Surrounding blanks are accepted; an empty text or a value outside the int range raises like any
// other non-number.
int wholeNumber(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw Exception(QStringLiteral("'%1' 不是有效的整数值.").arg(text));
    return value;
}

}

bool IsSizedFieldType(int type)
{
    switch (type) {
    case 1: case 8: case 12: case 13: case 15: case 16: case 17:
        return true;
    default:
        return false;
    }
}

int IndexOptionFlags(int option, bool local)
{
    switch (option) {
    case 0: return ixPrimary;
    case 1: return ixUnique;
    case 4: return ixUnique | ixDescending;
    case 3: return ixDescending | (local ? ixCaseInsensitive : 0);
    default: return local ? ixCaseInsensitive : 0;
    }
}

QString IndexOptionEntry(int flags)
{
    // The primary bit wins over the others. Case-insensitivity has no entry of its own, so a plain
    // local index is written as 2.
    if (flags & ixPrimary)
        return QStringLiteral("0");
    if (flags & ixDescending)
        return (flags & ixUnique) ? QStringLiteral("4") : QStringLiteral("3");
    return (flags & ixUnique) ? QStringLiteral("1") : QStringLiteral("2");
}

QStringList SplitTableSpecString(const QString& spec)
{
    QStringList parts = spec.split(QLatin1Char('|'));
    // "ID|3" yields "ID", "3" and five empty parts.
    while (parts.size() < 7)
        parts.append(QString());
    return parts.mid(0, 7);
}

TTableSpec ParseTableSpecParts(const QStringList& parts)
{
    const auto part = [&](int i) { return i < parts.size() ? entries(parts.at(i)) : QStringList(); };
    const QStringList names = part(0), types = part(1), sizes = part(2), required = part(3);
    const QStringList indexNames = part(4), indexFields = part(5), options = part(6);

    TTableSpec spec;
    // With types "3,1" and sizes ",20" the first field gets no size, as type 3 is not a sized one,
    // and the second gets 20.
    for (qsizetype i = 0; i < names.size(); ++i) {
        TTableSpecField field;
        field.Name = names.at(i);
        if (i < types.size())
            field.Type = wholeNumber(types.at(i));
        if (field.Type && IsSizedFieldType(*field.Type) && i < sizes.size() && !sizes.at(i).isEmpty())
            field.Size = wholeNumber(sizes.at(i));
        if (i < required.size())
            field.Required = required.at(i) == QLatin1String("1");
        spec.Fields.append(field);
    }
    // The names decide how many indexes there are. Missing field lists leave an index without
    // fields, but a missing option raises.
    for (qsizetype i = 0; i < indexNames.size(); ++i) {
        TTableSpecIndex index;
        if (!indexNames.at(i).trimmed().isEmpty())
            index.Name = indexNames.at(i);
        if (i < indexFields.size())
            index.Fields = indexFields.at(i).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        if (i >= options.size())
            throw Exception(QStringLiteral("索引 [%1] 缺少选项.").arg(indexNames.at(i)));
        index.Option = wholeNumber(options.at(i));
        spec.Indexes.append(index);
    }
    return spec;
}
