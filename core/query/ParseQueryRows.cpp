/*
 * Turns a document's column list and row list into result rows, or into statements run for their
 * effect. ReadColumns has to come first: it fills the per-column lists that FillRow walks by index
 * and creates the table whose field positions match them. ProcessRows then builds FRowMacros for
 * one row at a time, from a query record or a literal item, and calls FillRow, which runs the
 * column statements through FMainQuery. Rows, column loops and cells each use a query object of
 * their own, so an outer cursor keeps its place while inner statements run.
 */
#include "core/query/ParseQuery.h"
#include "core/common/SqlText.h"
#include "core/common/constants/SharedConstants.h"
#include "core/common/db/FieldMappings.h"
#include "core/common/db/TableCreation.h"
#include "core/common/db/TaskService.h"
#include "core/common/db/TempTable.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "core/query/MacroSplicing.h"
#include "core/query/QueryStatement.h"
#include "core/query/TypedValueText.h"

using namespace QueryXml;

namespace {

// The statement of a column or row item: the list's SQL前缀 and SQL后缀 around 值
// when its 前缀后缀 is "1" (the two are read only then).
QString ItemStatement(const pugi::xml_node& list, const pugi::xml_node& item)
{
    const QString value = Text(item, "值");
    if (!Flag(item, "前缀后缀"))
        return value;
    return Text(list, "SQL前缀") + value + Text(list, "SQL后缀");
}

bool IsRowQueryItem(const pugi::xml_node& item)
{
    // A 条目 item holds a query that yields one row per record; an item with another name is a
    // literal list that makes exactly one row.
    return Name(item) == QStringLiteral("条目");
}

} // namespace

void TParseQuery::ReadColumns(const pugi::xml_node& columns)
{
    // Both lists get one entry per column, so an index means the same column in each of them and
    // in the result table's fields.
    FValueSqls.clear();
    FLoopSqls.clear();
    const QList<pugi::xml_node> items = Items(columns);
    FColumnCount = int(items.size());
    if (FHeader.IsDataSet) {
        QStringList names, types, sizes;
        for (const pugi::xml_node& item : items) {
            names << Text(item, "名称");
            types << Text(item, "类型");
            sizes << Text(item, "宽度");
        }
        const QString comma = QStringLiteral(",");
        CreateTableFromParts(FResultTable.get(),
                             {names.join(comma), types.join(comma), sizes.join(comma), QString(), QString(), QString(), QString()},
                             false);
    }
    for (const pugi::xml_node& item : items) {
        // A column without a statement still takes its place in both lists. Leaving it out would
        // shift the later columns onto the wrong fields; FillRow skips the empty text and leaves
        // that cell unset.
        if (Text(item, "值").isEmpty()) {
            FLoopSqls.append({QString(), 0});
            FValueSqls << QString();
            continue;
        }
        FLoopSqls.append({Text(item, "循环"), Integer(item, "累加")});
        FValueSqls << ItemStatement(columns, item);
    }
}

int TParseQuery::CountRowItems(const pugi::xml_node& rows)
{
    // Row queries are run here only to be counted, and ProcessRows runs them again for their
    // records. Two literal items and a query with 5 records give 7; a query that ends up inactive
    // adds nothing.
    int count = 0;
    for (const pugi::xml_node& item : Items(rows)) {
        if (!IsRowQueryItem(item)) {
            ++count;
            continue;
        }
        RunQueryStatement(FRowQuery.get(), ItemStatement(rows, item), &FParams, true, false, FDatabaseName);
        if (FRowQuery->Active())
            count += CountDataSetRecords(FRowQuery.get());
    }
    return count;
}

void TParseQuery::ProcessRows(const pugi::xml_node& rows)
{
    SetStatusText(SProcessing, true);
    if (FHeader.ApplyMapping)
        FUsedTables.clear();
    for (const pugi::xml_node& item : Items(rows)) {
        if (IsRowQueryItem(item)) {
            RunQueryStatement(FRowQuery.get(), ItemStatement(rows, item), &FParams, true, false, FDatabaseName);
            if (!FRowQuery->Active())
                continue;
            for (FRowQuery->First(); !FRowQuery->Eof(); FRowQuery->Next()) {
                BuildRowMacros();
                FillRow();
            }
            continue;
        }
        // A literal row starts from the run's parameters alone. Macros are expanded before the
        // text is split, so the pieces are those of the expanded text: "1, 2" becomes row.enum1
        // and row.enum2, numbered from 1.
        FRowMacros = FParams;
        bool valueUsed = false;
        const QString values = ExpandQueryMacros(Text(item, "值"), FParams, TSpliceMode::Sql, &valueUsed);
        const QStringList pieces = SplitText(values, QStringLiteral(","), true);
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            const TTypedValue typed = TypedValueText(pieces.at(i).trimmed());
            // After the split it is no longer known which piece a supplied value went into, so one
            // such value marks every piece of the item as Value rather than as the document's own
            // text.
            FRowMacros.Append(QStringLiteral("row.enum") + QString::number(i + 1), typed.Value, typed.Type,
                              valueUsed ? TMacroOrigin::Value : TMacroOrigin::Author);
        }
        FillRow();
    }
}

void TParseQuery::BuildRowMacros()
{
    // Starting from a copy of the parameters keeps their positions in the list and drops the
    // fields of the previous row.
    FRowMacros = FParams;
    for (TField* field : FRowQuery->FieldList())
        FRowMacros.AppendField(QStringLiteral("row."), field);
}

void TParseQuery::BuildColumnMacros()
{
    // Built on the row's list, so a statement in a loop can use parameters, row. and col. names
    // together.
    FColumnMacros = FRowMacros;
    for (TField* field : FLoopQuery->FieldList())
        FColumnMacros.AppendField(QStringLiteral("col."), field);
}

void TParseQuery::MergeTableNames()
{
    for (const QString& table : std::as_const(FStatementTables)) {
        // A table used by many cells is listed once, in the order of first use.
        if (!FUsedTables.contains(table))
            FUsedTables << table;
    }
}

void TParseQuery::CollectFromTables(const QString& sql)
{
    if (!FHeader.ApplyMapping)
        return;
    GetFromTables(sql, FStatementTables);
    MergeTableNames();
}

void TParseQuery::FillRow()
{
    const bool dataSet = FHeader.IsDataSet;
    // The record opened here must end in Post or Cancel, which is why everything in between sits
    // inside the try.
    if (dataSet)
        FResultTable->Append();
    try {
        for (qsizetype r = 0; r < FValueSqls.size(); ++r) {
            // Empty columns count as well, so a finished row moves the progress by the number of
            // columns.
            StepTask(++FProgressPos, QString());
            const QString& statement = FValueSqls.at(r);
            if (statement.isEmpty())
                continue;
            const TStringItem& loop = FLoopSqls.at(r);
            if (loop.Text.isEmpty()) {
                // The tables are collected from the expanded text, so that names brought in by
                // macros are found too.
                const QString sql = ExpandQueryMacros(statement, FRowMacros);
                CollectFromTables(sql);
                RunQueryStatement(FMainQuery.get(), sql, &FRowMacros, false, !dataSet, FDatabaseName);
                // A cell takes the first field of the first record; a statement without records
                // leaves it unset.
                if (dataSet && FMainQuery->Active() && !FMainQuery->IsEmpty()) {
                    FMainQuery->First();
                    FResultTable->Fields(int(r))->SetValue(FMainQuery->Fields(0)->Value());
                }
                continue;
            }
            RunQueryStatement(FLoopQuery.get(), loop.Text, &FRowMacros, true, false, FDatabaseName);
            if (!FLoopQuery->Active())
                continue;
            int count = 0;
            // A loop column condenses its results into one number, skipping empty results and
            // NULL. For 10, NULL and 20, count is 2 and sum is 30: the cell gets 30 when 累加 is 1
            // and the average 15 otherwise.
            double sum = 0;
            for (FLoopQuery->First(); !FLoopQuery->Eof(); FLoopQuery->Next()) {
                BuildColumnMacros();
                const QString sql = ExpandQueryMacros(statement, FColumnMacros);
                CollectFromTables(sql);
                RunQueryStatement(FMainQuery.get(), sql, &FColumnMacros, false, !dataSet, FDatabaseName);
                if (!dataSet || !FMainQuery->Active() || FMainQuery->IsEmpty())
                    continue;
                FMainQuery->First();
                if (FMainQuery->Fields(0)->IsNull())
                    continue;
                ++count;
                sum += FMainQuery->Fields(0)->AsFloat();
            }
            // With nothing counted the cell stays unset instead of showing 0, and the division by
            // zero is avoided.
            if (dataSet && count > 0)
                FResultTable->Fields(int(r))->SetAsFloat(loop.Object == 1 ? sum : sum / count);
        }
        if (dataSet)
            FResultTable->Post();
    } catch (...) {
        // Drops the half-filled record before the error goes on to the caller.
        if (dataSet)
            FResultTable->Cancel();
        throw;
    }
}
