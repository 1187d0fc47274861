/*
 * Checks a table design of fields and indexes and packs it into comma-joined strings.
 * ValidateDefinition returns the first problem it meets as a code with the rows concerned, and
 * DefinitionMessage turns that code into text, so the two must agree on the numbers.
 * DefinitionParts does no checking itself: a comma inside a name would shift the entries after it,
 * which is why the separator check has to come first.
 */
#include "core/schema/designer/TableDefinition.h"
#include "core/common/constants/SharedConstants.h"
#include "core/common/db/TableCreation.h"
#include "core/common/db/TableSpecString.h"
#include "platform/data/FieldDefs.h"
#include "platform/data/FieldType.h"
#include "platform/base/Exception.h"

namespace {


bool HasSeparator(const QString& name, bool allowSemicolon)
{
    // A ";" is allowed only in an index's field list, where it separates the fields.
    return name.contains(u'|') || name.contains(u',') || (!allowSemicolon && name.contains(u';'));
}

}

QStringList FieldTypeNames()
{
    QStringList names;
    // The position in the list is the type's number, which DefinitionParts gets back with indexOf.
    for (int i = 0; i < FieldTypeCount; ++i)
        names << FieldTypeDisplayName(i);
    return names;
}

TDefinitionCheck ValidateDefinition(const QList<TDesignField>& fields, const QList<TDesignIndex>& indexes, bool localParadox)
{
    TDefinitionCheck check;
    for (int i = 0; i < fields.size(); ++i)
        for (int j = i + 1; j < fields.size(); ++j)
            if (fields.at(i).Name == fields.at(j).Name)
                return {6, false, {i, j}, {}};
    for (int i = 0; i < indexes.size(); ++i)
        for (int j = i + 1; j < indexes.size(); ++j)
            if (indexes.at(i).Name == indexes.at(j).Name)
                return {5, true, {i, j}, {}};
    for (int i = 0; i < fields.size(); ++i)
        if (HasSeparator(fields.at(i).Name, false))
            return {7, false, {i}, fields.at(i).Name};
    for (int i = 0; i < indexes.size(); ++i) {
        if (HasSeparator(indexes.at(i).Name, false))
            return {7, true, {i}, indexes.at(i).Name};
        if (HasSeparator(indexes.at(i).Fields, true))
            return {7, true, {i}, indexes.at(i).Fields};
    }
    int primaryRow = -1, primaries = 0;
    for (int i = 0; i < indexes.size(); ++i)
        if (indexes.at(i).Kind == DesignWord::Primary) {
            primaryRow = i;
            ++primaries;
        }
    if (primaries > 1)
        return {2, true, {primaryRow}, {}};
    // From here on primaryRow is the only primary key, or -1 when there is none.
    if (primaryRow >= 0 && indexes.at(primaryRow).Descending == DesignWord::Yes)
        return {8, true, {primaryRow}, {}};
    const QStringList keys = primaryRow < 0 ? QStringList() : indexes.at(primaryRow).Fields.split(u';');
    if (localParadox) {
        // A table without any index passes; once there is one, a primary key is required.
        if (primaryRow < 0 && !indexes.isEmpty())
            return {1, true, {}, {}};
        // The first field may stand anywhere in the key: with Id as first field, "Name;Id" passes.
        if (primaryRow >= 0 && !fields.isEmpty() && !keys.contains(fields.first().Name))
            return {3, false, {0}, {}};
        return check;
    }
    // Reached only for other databases: a field that a key part names, in any case, must be marked
    // as required.
    for (const QString& key : keys)
        for (int i = 0; i < fields.size(); ++i)
            if (fields.at(i).Name.compare(key, Qt::CaseInsensitive) == 0) {
                if (fields.at(i).Required != DesignWord::Yes)
                    return {4, false, {i}, {}};
                break;
            }
    return check;
}

QString DefinitionMessage(const TDefinitionCheck& check)
{
    switch (check.Code) {
    case 1: return QStringLiteral("Paradox表索引中必须建立主键.");
    case 2: return QStringLiteral("表定义中只能有一个主键.");
    case 3: return QStringLiteral("该类型的数据库表主键必须包含第一个字段.");
    case 4: return QStringLiteral("主键字段必须为非空.");
    case 5: return QStringLiteral("索引名重复.");
    case 6: return QStringLiteral("字段名重复.");
    case 7: return QStringLiteral("名称 [%1] 中不能含有 \"|\"、\",\" 或 \";\".").arg(check.Name);
    case 8: return QStringLiteral("主键不能按降序排列.");
    default: return QString();
    }
}

void CheckTableNameSeparators(const QString& name)
{
    if (HasSeparator(name, false))
        throw Exception(DefinitionMessage({7, false, {}, name}));
}

QStringList DefinitionParts(const QList<TDesignField>& fields, const QList<TDesignIndex>& indexes)
{
    const QStringList typeNames = FieldTypeNames();
    QStringList names, types, sizes, required, indexNames, indexFields, options;
    for (const TDesignField& f : fields) {
        names << f.Name;
        types << QString::number(typeNames.indexOf(f.TypeName));
        sizes << f.Length;
        required << (f.Required == DesignWord::Yes ? QStringLiteral("1") : QStringLiteral("0"));
    }
    for (const TDesignIndex& i : indexes) {
        indexNames << i.Name;
        // The ";" stays inside the entry: "A;B" and "C" join to "A;B,C", which is still two
        // indexes.
        indexFields << i.Fields;
        // A primary key takes ixPrimary without ixUnique, and the descending flag is combined with
        // either kind.
        const int flags = i.Kind == DesignWord::Primary ? ixPrimary : i.Kind == DesignWord::Unique ? ixUnique : 0;
        options << IndexOptionEntry(flags | (i.Descending == DesignWord::Yes ? ixDescending : 0));
    }
    return {names.join(u','), types.join(u','), sizes.join(u','), required.join(u','),
            indexNames.join(u','), indexFields.join(u','), options.join(u',')};
}

QString IndexNameForNewTable(const QString& indexName, const QString& oldTable, const QString& newTable)
{
    // Only the part after the last dot is used, so "dbo.Orders" counts as "Orders" and a name
    // without a dot stays whole.
    return IndexNameForCopy(indexName, oldTable.section(u'.', -1), newTable.section(u'.', -1));
}
