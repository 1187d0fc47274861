/*
 * Sends a result set into an output table, either directly or by primary key. Append and copy go
 * straight through a batch move. The keyed modes first copy the source into a temporary stage
 * table, then run a single statement, built by KeyedStatement, that compares the stage with the
 * target. Columns pair up by position and not by name, so the order of the source's columns
 * decides what lands where.
 */
#include "core/query/OutputTableMove.h"
#include "core/common/db/TempTable.h"
#include "platform/data/BatchMove.h"
#include "platform/data/Connection.h"
#include "platform/data/EngineDialect.h"
#include "platform/data/Query.h"
#include "platform/data/SqlDialect.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"

namespace {

// The mode arrives as a plain int and is compared with these values, so their order must not
// change.
enum TOutputMode { omAppend, omUpdate, omAppendUpdate, omDelete, omCopy };

// The set-based statement of a keyed mode: the rows were first staged in a table of
// the target's own database, so one statement does the change.
QString KeyedStatement(int mode, TCustomConnection* conn, const QString& target, const TFieldDefs& targetFields,
                       const QString& stage, const TFieldDefs& stageFields, const QStringList& keys)
{
    // Columns beyond the shorter of the two lists take no part.
    const int n = std::min(int(targetFields.size()), int(stageFields.size()));
    const auto t = [&](int i) { return SqlDialect::Quote(conn, targetFields.at(i).Name); };
    const auto s = [&](int i) { return SqlDialect::Quote(conn, stageFields.at(i).Name); };
    QStringList match, keyColumns, setNew, setExcluded, targetCols, stageCols;
    for (int i = 0; i < n; ++i) {
        const bool key = keys.contains(targetFields.at(i).Name, Qt::CaseInsensitive);
        targetCols << t(i);
        stageCols << s(i);
        if (key) {
            match << QStringLiteral("s.%1 = %2.%3").arg(s(i), target, t(i));
            keyColumns << t(i);
            continue;
        }
        // The row condition is complete only after the loop, as a key column may follow this one,
        // so a placeholder holds its place until the update is put together.
        setNew << QStringLiteral("%1 = (select s.%2 from %3 s where %4)").arg(t(i), s(i), stage, QStringLiteral("%MATCH%"));
        setExcluded << QStringLiteral("%1 = excluded.%1").arg(t(i));
    }
    // The whole key must be covered: with a two-column key and only one of them among the paired
    // columns, 1 differs from 2 and this raises. Matching on part of a key could hit rows that
    // merely share that part.
    if (keyColumns.size() != keys.size())
        throw Exception(QStringLiteral("输出表 [%1] 的主键字段不在结果中,不能按主键复制.").arg(target));
    const QString where = match.join(QStringLiteral(" and "));
    const QString exists = QStringLiteral("exists (select 1 from %1 s where %2)").arg(stage, where);
    switch (mode) {
    case omUpdate:
        // When the paired columns are all key columns there is nothing to set, and the empty text
        // tells the caller to run nothing.
        if (setNew.isEmpty())
            return QString();
        // The exists condition limits the update to rows that have a staged partner; without it
        // the subselects would find no row for the others and set their columns to NULL.
        return QStringLiteral("update %1 set %2 where %3").arg(target, setNew.join(QLatin1Char(',')).replace(QStringLiteral("%MATCH%"), where), exists);
    case omAppendUpdate:
        // SQLite needs the where clause, though it filters nothing: without it the parser could
        // take "on" as the start of a join condition. With key columns alone, rows already present
        // are left as they are.
        return QStringLiteral("insert into %1 (%2) select %3 from %4 where 1=1 on conflict (%5) do %6")
            .arg(target, targetCols.join(QLatin1Char(',')), stageCols.join(QLatin1Char(',')), stage,
                 keyColumns.join(QLatin1Char(',')),
                 setExcluded.isEmpty() ? QStringLiteral("nothing") : QStringLiteral("update set ") + setExcluded.join(QLatin1Char(',')));
    default:
        return QStringLiteral("delete from %1 where %2").arg(target, exists);
    }
}

} // namespace

void MoveToOutputTable(TDataSet* source, const QString& databaseName, const QString& tableName, int mode)
{
    TTable target;
    target.SetDatabaseName(databaseName);
    target.SetTableName(tableName);
    if (mode == omAppend || mode == omCopy) {
        TBatchMove move;
        move.Source = source;
        move.Destination = &target;
        move.Mode = mode == omCopy ? batCopy : batAppend;
        move.Execute();
        return;
    }
    target.UpdateDefs();
    const TIndexDef* primary = target.IndexDefs().Primary();
    if (!primary)
        throw Exception(QStringLiteral("输出表 [%1] 没有主键,不能按更新或删除方式复制.").arg(tableName));
    const QStringList keys = primary->FieldList();
    const TFieldDefs targetFields = target.FieldDefs();

    // The stage lives in the target's database so that one statement can name both tables, and it
    // is declared before the query so that it outlives the run.
    TTempTable stage(nullptr, databaseName, QString());
    TBatchMove move;
    move.Source = source;
    move.Destination = &stage;
    move.Mode = batCopy;
    move.Execute();
    // The copy gives the stage its columns, so its definitions are read only after the move.
    stage.UpdateDefs();
    TCustomConnection* conn = target.ResolveConnection();
    // As statements name it: local SQL knows a table file by its name without the
    // extension.
    const auto nameOf = [conn](const QString& name) { return conn->Dialect().QualifiedName(name); };
    const QString statement = KeyedStatement(mode, conn, nameOf(tableName), targetFields, nameOf(stage.TableName()),
                                             stage.FieldDefs(), keys);
    if (statement.isEmpty())
        return;
    TQuery query;
    query.SetDatabaseName(databaseName);
    query.SetSQL(statement);
    query.ExecSQL();
}
