/*
 * Edits the mapping rows that give databases, tables and fields their captions, at the level named
 * by a scope. An edit opens that level's mapper, puts it on a new or existing row, hands it to the
 * caller's editor and returns the resulting row text with any change of table key. Field rows
 * point to their table through A1, so a changed key has to be carried over to them separately.
 * Deletion goes row by row through one open mapper and ends with a finishing call.
 */
#include "core/schema/mapmanager/MappingEdit.h"
#include "core/common/ParamList.h"
#include "core/common/constants/SharedConstants.h"
#include "core/common/db/Mapper.h"
#include "core/common/db/StatementRunner.h"
#include "core/common/db/TableCreation.h"
#include "core/common/db/UserDatabases.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"

namespace {

// Reads the order from the mapper's last field and returns -1 when there are no rows, so the first
// new row gets 0; orders 0, 1 and 4 give 4, and the next row gets 5. The scan leaves the mapper at
// its end, so callers must position it again.
int largestOrder(TMapper* mapper)
{
    int largest = -1;
    const TField* order = mapper->Fields(mapper->FieldCount() - 1);
    for (mapper->First(); !mapper->Eof(); mapper->Next())
        largest = qMax(largest, int(order->AsInteger()));
    return largest;
}

// Fills in the defaults but does not post, so the editor receives a row still being inserted.
void startNewRow(TMapper* mapper, const TMappingScope& scope, int order)
{
    mapper->AppendMode = true;
    mapper->Append();
    mapper->SetOrder(order);
    mapper->SetVisible(true);
    if (scope.Level == mlFields) {
        mapper->FieldByName(QStringLiteral("A1"))->SetAsString(ResolveTableMappingKey(scope.DatabaseName, scope.TableName));
        mapper->FieldByName(QStringLiteral("A10"))->SetAsInteger(0);
        mapper->FieldByName(QStringLiteral("A13"))->SetAsInteger(255);
    } else if (scope.Level == mlDatabases) {
        // The cast relies on OpenLevelMapper giving a TDBMapper at this level.
        static_cast<TDBMapper*>(mapper)->SetEngine(0);
    }
    mapper->AppendMode = false;
}

}

QStringList MappingNameChoices(const TMappingScope& scope)
{
    QStringList names;
    switch (scope.Level) {
    case mlDatabases: {
        names = UserDatabaseNames();
        names.sort();
        break;
    }
    case mlTables:
        ListTables(scope.DatabaseName, names);
        names.sort();
        break;
    case mlFields: {
        TTable table;
        table.SetDatabaseName(scope.DatabaseName);
        table.SetTableName(scope.TableName);
        table.UpdateDefs();
        // Field names stay in table order, while the other two levels are sorted.
        for (int i = 0; i < table.FieldDefs().size(); ++i)
            names << table.FieldDefs().at(i).Name;
        break;
    }
    }
    return names;
}

std::optional<TMappingEditResult> EditMappingRow(const TMappingScope& scope, bool isNew, const QString& caption,
                                                 const TMappingRowEditor& editor)
{
    const std::unique_ptr<TMapper> mapper = OpenLevelMapper(scope, false);
    // Must come before the row is located, because the scan moves the cursor.
    const int largest = largestOrder(mapper.get());
    TMappingEditResult result;
    if (isNew) {
        startNewRow(mapper.get(), scope, largest + 1);
    } else {
        if (!LocateMappingRow(mapper.get(), caption))
            throw Exception(QStringLiteral("映射 [%1] 已不存在,请刷新后再试.").arg(caption));
        result.OldCaption = caption;
        // Read before the editor runs, since the editor may change it.
        if (scope.Level == mlTables)
            result.OldTableKey = mapper->GetName();
    }
    // Nothing here posts the row, so an editor that returns true must have done so itself.
    if (!editor(mapper.get(), isNew ? QStringLiteral("新建") : caption)) {
        if (mapper->State() == dsEdit || mapper->State() == dsInsert)
            mapper->Cancel();
        return std::nullopt;
    }
    result.Row = MappingRowText(mapper.get(), scope.Level);
    if (scope.Level == mlTables && !isNew) {
        result.NewTableKey = mapper->GetName();
        // The comparison is case-sensitive, so "Orders" to "orders" counts as a rename.
        result.TableRenamed = result.NewTableKey != result.OldTableKey;
    }
    return result;
}

void MoveFieldMappings(const QString& databaseName, const QString& oldKey, const QString& newKey)
{
    TQuery query;
    query.SetDatabaseName(databaseName);
    TParamList keys;
    keys.Add(QStringLiteral("newKey"), newKey);
    keys.Add(QStringLiteral("oldKey"), oldKey);
    try {
        RunQueryWithMacros(&query, QStringLiteral("update ") + SFieldTable + QStringLiteral(" set A1 = :newKey where A1 = :oldKey"),
                           &keys, false, false, true, QString());
    } catch (const std::exception& e) {
        // The table's own row already has its new key by now, so the message says which half
        // succeeded.
        throw Exception(QStringLiteral("表映射已由 [%1] 改名为 [%2],但其列映射未能随之移动,返回信息 [%3].")
                            .arg(oldKey, newKey, QString::fromUtf8(e.what())));
    }
}

TMappingDeletion::TMappingDeletion(const TMappingScope& scope)
    : FScope(scope)
    , FMapper(OpenLevelMapper(scope, false))
{
}

TMappingDeletion::~TMappingDeletion() = default;

void TMappingDeletion::Delete(const QString& caption)
{
    if (LocateMappingRow(FMapper.get(), caption))
        FMapper->Delete();
    FRemoved << caption;
}

void TMappingDeletion::Finish()
{
    // Closes the mapper before the field table is touched; Delete must not be called after this.
    // The destructor does not run these steps, so the caller has to.
    FMapper.reset();
    if (FScope.Level != mlTables)
        return;
    TQuery query;
    query.SetDatabaseName(FScope.DatabaseName);
    for (const QString& key : std::as_const(FRemoved))
        ExecSqlWithParam(&query, QStringLiteral("delete from ") + SFieldTable + QStringLiteral(" where A1 = :1"), true, key);
}

void EditMappingOrder(const TMappingScope& scope)
{
    // The temporary mapper lives until EditOrder returns.
    OpenLevelMapper(scope, true)->EditOrder();
}
