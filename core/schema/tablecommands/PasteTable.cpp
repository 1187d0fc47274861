/*
 * Copies a table named by clipboard text into a database. PasteTable finds the source's listed
 * name, picks a free target name and builds a table specification, then gathers all of it in one
 * request for RestructureTable, which does the actual work. With rows, that call runs inside a
 * task whose gauge follows the copied records.
 */
#include "core/schema/tablecommands/PasteTable.h"
#include "core/schema/designer/TableRestructure.h"
#include "core/common/constants/SharedConstants.h"
#include "core/common/db/ConnectDatabase.h"
#include "core/common/db/TableCreation.h"
#include "core/common/db/TableSpecString.h"
#include "core/common/db/TaskService.h"
#include "platform/data/Database.h"
#include "platform/data/EngineDialect.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"
#include "platform/base/Format.h"
#include "core/common/settings/OptionSet.h"
#include <limits>

std::optional<TTableClipboardReference> ParseTableClipboardReference(const QString& text)
{
    // Only the first two pieces count: "a|b|c" gives database a and table b. A lone "|" gives two
    // empty names rather than nothing.
    const qsizetype bar = text.indexOf(u'|');
    if (bar < 0)
        return std::nullopt;
    const QStringList parts = text.split(u'|');
    return TTableClipboardReference{parts.value(0), parts.value(1)};
}

QString TableClipboardText(const QString& databaseName, const QString& tableName)
{
    return databaseName + u'|' + tableName;
}

namespace {

// The table's name as its database lists it; the clipboard may hold anything.
QString ListedTableName(const QString& database, const QString& table)
{
    // Matching ignores case but returns the database's own spelling, which the later steps use.
    TDatabase* db = Session().OpenDatabase(database);
    for (const QString& name : db->TableNames())
        if (name.compare(table, Qt::CaseInsensitive) == 0)
            return name;
    throw Exception(QStringLiteral("数据库 [%1] 中没有表 [%2].").arg(database, table));
}

bool Exists(const QString& database, const QString& table)
{
    TTable t;
    t.SetDatabaseName(database);
    t.SetTableName(table);
    return t.Exists();
}

}

QString PasteTable(const TTableClipboardReference& source, const QString& targetDatabase, bool withRows, QStringList* leftOut)
{
    // The source database must already be open in the session; it is not opened on demand here.
    TDatabase* sourceDb = Session().FindDatabase(source.DatabaseName);
    if (!sourceDb)
        throw Exception(QStringLiteral("数据库 [%1] 还没有打开.").arg(source.DatabaseName));
    const QString sourceTable = ListedTableName(source.DatabaseName, source.TableName);
    // Names are put in upper case by default; setting the option to 0 or pasting into a non-Oracle
    // alias keeps the source's case.
    const bool upper = ReadOptionInteger(QStringLiteral("DB"), QStringLiteral("CopyTableCase"), 1) != 0
        && !IsNonOracleAlias(targetDatabase);
    const bool sqlBased = sourceDb->IsSQLBased();

    QString base = upper ? sourceTable.toUpper() : sourceTable;
    QString affix;
    // Splits off the part that numbering must not touch. On an SQL source "OWNER.EMP" gives affix
    // "OWNER." and base "EMP"; otherwise "orders.db" gives base "orders" and affix ".db".
    const qsizetype dot = base.indexOf(u'.');
    if (dot >= 0) {
        if (sqlBased) {
            affix = base.left(dot + 1);
            base = base.mid(dot + 1);
        } else {
            affix = base.mid(dot);
            base = base.left(dot);
        }
    }
    // The prefix or extension belongs to the source database, so it is kept only when pasting into
    // the same one.
    if (targetDatabase.compare(source.DatabaseName, Qt::CaseInsensitive) != 0)
        affix.clear();
    const auto fullName = [&](const QString& candidate) { return sqlBased ? affix + candidate : candidate + affix; };
    QString newName = base;
    // Each number is added to the base, not to the previous try: with EMP and EMP1 taken the
    // result is EMP2. The affix takes part in the test, since it is part of the final name.
    for (int i = 1; Exists(targetDatabase, fullName(newName)); ++i)
        newName = base + QString::number(i);

    TTable sourceObject, targetObject;
    sourceObject.SetDatabaseName(source.DatabaseName);
    sourceObject.SetTableName(sourceTable);
    targetObject.SetDatabaseName(targetDatabase);
    targetObject.SetTableName(fullName(newName));
    QString spec = BuildTableSpec(&sourceObject, &targetObject, base, newName);
    qint64 total = 0;
    if (withRows) {
        sourceObject.Open();
        total = sourceObject.RecordCount();
    }
    sourceObject.Close();
    // BuildTableSpec reports this case by returning the message in place of a specification, so it
    // must be caught before the text is upper-cased or split.
    if (spec == SParadoxNeedsPrimaryKey)
        throw Exception(SParadoxNeedsPrimaryKey);
    if (upper)
        spec = spec.toUpper();

    TRestructureRequest r;
    r.DatabaseName = targetDatabase;
    r.SourceDatabase = source.DatabaseName;
    r.SourceTable = withRows ? sourceTable : QString();
    r.TargetTable = fullName(newName);
    r.Parts = SplitTableSpecString(spec);
    // The source engine's own indexes go along where the target speaks its SQL.
    const bool takesIndexText = Session().OpenDatabase(targetDatabase)->Dialect().SharesIndexTextWith(sourceDb->Dialect());
    // Only indexes marked ixExpression are handled in this loop. One that cannot be carried over
    // is reported under its source name and does not stop the paste.
    for (TIndexDef ix : sourceObject.IndexDefs()) {
        if (!(ix.Options & ixExpression))
            continue;
        if (!takesIndexText || ix.EngineText.isEmpty()) {
            if (leftOut)
                *leftOut << ix.Name;
            continue;
        }
        ix.Name = IndexNameForCopy(ix.Name, base, newName);
        r.KeptIndexes << ix;
    }
    const int fields = int(ParseTableSpecParts(r.Parts).Fields.size());
    // Origins count from 1 and map each new field to the source field at the same place: three
    // fields give 1, 2, 3.
    for (int i = 1; i <= fields; ++i)
        r.Origins << i;
    if (!withRows) {
        RestructureTable(r);
        return r.TargetTable;
    }
    // The copy is a task of its own, so that its gauge runs from 0 to the source's
    // rows; Escape raises out of StepTask, and the restructuring then leaves the
    // target database as it was.
    BeginTask(int(qMin<qint64>(total, std::numeric_limits<int>::max())), SCopyingRecords);
    // Ends the task on every way out, including an exception from RestructureTable. It is declared
    // after BeginTask so that it ends only a task that was begun.
    struct TEnd {
        ~TEnd() { EndTask(QString()); }
    } end;
    // The gauge takes an int, so larger counts are capped. The text changes once per thousand
    // rows: 3000 shows 3, and counts between pass an empty text.
    r.Progress = [](qint64 copied) {
        StepTask(int(qMin<qint64>(copied, std::numeric_limits<int>::max())),
                 copied % 1000 == 0 ? Format(SRecordsProcessed, copied / 1000) : QString());
    };
    RestructureTable(r);
    return r.TargetTable;
}
