/*
 * Turns table specification texts into tables and existing tables back into such texts. A text is
 * split and parsed by the TableSpecString functions, the result fills the TTable's field and index
 * definitions, and the table is then created and opened. BuildTableSpec goes the other way,
 * reading a source's definitions and fitting the index names to the target. Both directions ask
 * IsLocalParadoxTable, because names and index options differ on a local table. EnsureSystemTable
 * builds on the creation path and adds a first row where asked.
 */
#include "core/common/db/TableCreation.h"
#include "core/common/constants/SharedConstants.h"
#include "core/common/db/ConnectDatabase.h"
#include "core/common/db/TableSpecString.h"
#include "core/common/db/SqlMonitor.h"
#include "core/common/db/TaskService.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"
#include "platform/base/Format.h"
#include "core/common/settings/OptionSet.h"
#include <QFileInfo>
#include <QScopeGuard>

namespace {

QString joinEntries(const QStringList& entries)
{
    return entries.join(QLatin1Char(','));
}

}

QString SanitizeFieldName(const QString& name)
{
    QString result = name;
    for (QChar& c : result) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('(') || c == QLatin1Char(')'))
            c = QLatin1Char('_');
    }
    return result;
}

// "ORDERS" and "orders.db" qualify on a local database, "orders.txt" does not.
bool IsLocalParadoxTable(TTable* table)
{
    if (!table->IsLocal())
        return false;
    const QString suffix = QFileInfo(table->TableName()).suffix();
    return !table->TableName().contains(QLatin1Char('.')) || suffix.compare(QLatin1String("DB"), Qt::CaseInsensitive) == 0;
}

void CreateTableFromSpec(TTable* table, const QString& spec, bool createIndexes)
{
    CreateTableFromParts(table, SplitTableSpecString(spec), createIndexes);
}

void CreateTableFromParts(TTable* table, const QStringList& parts, bool createIndexes)
{
    table->Close();
    const bool local = IsLocalParadoxTable(table);
    // Parsing comes before the definitions are cleared, so a malformed entry raises while the old
    // definitions still stand; the table is already closed by then.
    const TTableSpec spec = ParseTableSpecParts(parts);
    // Field definitions and index field lists go through the same mapping, so an index still finds
    // its columns: "Price (net)" becomes "Price__net_" in both unless the table is local.
    const auto nameOf = [local](const QString& name) { return local ? name : SanitizeFieldName(name); };

    TFieldDefs& fields = table->FieldDefs();
    fields.clear();
    for (const TTableSpecField& f : spec.Fields) {
        // An entry the text lacks becomes ftUnknown, size 0 or not required.
        fields.Add(nameOf(f.Name), f.Type ? TFieldType(*f.Type) : ftUnknown, f.Size.value_or(0),
                   f.Required.value_or(false));
    }
    if (createIndexes) {
        TIndexDefs& indexes = table->IndexDefs();
        indexes.clear();
        for (const TTableSpecIndex& i : spec.Indexes) {
            QStringList names;
            for (const QString& field : i.Fields)
                names << nameOf(field);
            indexes.Add(i.Name, names.join(QLatin1Char(';')), IndexOptionFlags(i.Option, local));
        }
    }
    // The status text goes however the creation ends.
    const auto cleared = qScopeGuard([] { SetStatusText(QString()); });
    SetStatusText(Format(SCreatingTable, table->TableName()));
    table->CreateTable();
    table->Open();
}

// The row goes in only right after the creation. An existing table returns early, so repeated
// calls do not add a second row.
void EnsureSystemTable(const QString& alias, const QString& name, const QString& spec, bool insertOneRow)
{
    TTable table;
    table.SetDatabaseName(alias);
    table.SetTableName(name);
    if (table.Exists())
        return;
    CreateTableFromSpec(&table, spec, ReadOptionInteger(QStringLiteral("DB"), QStringLiteral("CreateIndex"), 1) != 0);
    if (insertOneRow) {
        // A statement rather than Append: a table without a key (QM__DUAL on a
        // server) cannot be edited through a dataset.
        const QString field = SanitizeFieldName(ParseTableSpecParts(SplitTableSpecString(spec)).Fields.value(0).Name);
        table.Close();
        TQuery insert;
        insert.SetDatabaseName(alias);
        const QString sql = QStringLiteral("insert into %1 (%2) values (:1)").arg(name, field);
        LogSql(sql);
        insert.SetSQL(sql);
        insert.Params()[0].DataType = ftInteger;
        insert.Params()[0].Value = 1;
        insert.ExecSQL();
    }
}

// With oldName ORDERS and newName COPY, "IX_ORDERS_1" becomes "IX_COPY_1", while "PK1", which
// lacks the old name, becomes "COPYPK1".
QString IndexNameForCopy(const QString& indexName, const QString& oldName, const QString& newName)
{
    if (!oldName.isEmpty() && indexName.contains(oldName)) {
        const qsizetype at = indexName.indexOf(oldName, 0, Qt::CaseInsensitive);
        return indexName.left(at) + newName + indexName.mid(at + oldName.size());
    }
    return newName + indexName;
}

QString BuildTableSpec(TTable* source, TTable* target, const QString& oldName, const QString& newName)
{
    source->Open();
    source->UpdateDefs();
    QStringList names, types, sizes, required;
    for (const TFieldDef& def : source->FieldDefs()) {
        names << def.Name;
        types << QString::number(int(def.DataType));
        // Size 0 becomes an empty entry, which ParseTableSpecParts reads as no size.
        sizes << (def.Size == 0 ? QString() : QString::number(def.Size));
        required << (def.Required ? QStringLiteral("1") : QStringLiteral("0"));
    }
    const bool oracle = !IsNonOracleAlias(source->DatabaseName());
    const bool localTarget = target && IsLocalParadoxTable(target);
    QStringList indexNames, indexFields, options;
    bool anyPrimary = false;
    for (const TIndexDef& index : source->IndexDefs()) {
        // An index on expressions or with a condition is the engine's own; the
        // structure text cannot hold it.
        if (index.Options & ixExpression)
            continue;
        // With an Oracle source the flag alone does not decide: an index also counts as primary
        // when HasOraclePrimaryKey confirms its name.
        const bool primary = (index.Options & ixPrimary) != 0
            || (oracle && HasOraclePrimaryKey(source->DatabaseName(), index.Name));
        anyPrimary = anyPrimary || primary;
        // A blank stands in for a missing name, because a single empty name would join to an empty
        // part, which reads back as no indexes at all.
        QString name;
        if (localTarget)
            name = primary ? QStringLiteral(" ") : index.Name;
        else if (target)
            name = IndexNameForCopy(index.Name, oldName, newName);
        else
            name = index.Name.isEmpty() ? QStringLiteral(" ") : index.Name;
        indexNames << name;
        indexFields << index.Fields;
        // A primary index is passed as ixPrimary alone, so its entry is 0 even where only the
        // Oracle lookup identified it.
        options << IndexOptionEntry(primary ? int(ixPrimary) : index.Options);
    }
    if (localTarget && !indexNames.isEmpty() && !anyPrimary)
        return SParadoxNeedsPrimaryKey;
    return QStringList{joinEntries(names), joinEntries(types), joinEntries(sizes), joinEntries(required),
                       joinEntries(indexNames), joinEntries(indexFields), joinEntries(options)}
        .join(QLatin1Char('|'));
}

// An alias without a connected database raises before the list is touched; otherwise the list's
// former content is replaced.
void ListTables(const QString& alias, QStringList& list)
{
    TDatabase* database = Session().FindDatabase(alias);
    if (!database)
        throw Exception(QStringLiteral("数据库 [%1] 还没有连接.").arg(alias));
    list = database->TableNames();
}
