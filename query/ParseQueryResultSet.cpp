/*
 * Turns the raw rows of a query into the final result table. BuildResultSet works out the order
 * and passes it with the filter and row limit to SelectResultRows, which copies the chosen rows
 * into a second temporary table, adds subtotals, runs the formulas, trims the rows and then puts
 * that table in the result's place. Column attributes belong to the opened fields, so they are
 * applied again after the swap. FStatKinds is shared state: applying attributes fills it, and the
 * subtotals read it.
 */
#include "query/ParseQuery.h"
#include "common/db/FieldMappings.h"
#include "common/db/TableCreation.h"
#include "common/db/TaskService.h"
#include "common/db/TempFiles.h"
#include "common/db/TempTable.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/data/LocalSql.h"
#include "platform/data/LocalTableFile.h"
#include "platform/data/Query.h"
#include "platform/data/SqlDialect.h"
#include "platform/ui/Exception.h"
#include "query/GbkCollation.h"
#include "query/OutputTableMove.h"
#include "query/QueryStatement.h"
#include <QScopeGuard>

using namespace QueryXml;

namespace {

// Rows appended later (subtotal rows) find room between these row keys.
constexpr int RowKeySpacing = 1024;

// Memo fields don't count as text here, so they are sorted without the GBK collation.
bool IsPlainText(TFieldType type)
{
    return type == ftString || type == ftFixedChar || type == ftWideString;
}

// "name [desc]" entries of a sort order: text fields of the result compare by their
// GBK bytes, so that Chinese sorts as users expect.
QString CollatedOrder(const QStringList& entries, const TFieldDefs& fields)
{
    QStringList out;
    for (const QString& raw : entries) {
        const QString entry = raw.trimmed();
        const qsizetype blank = entry.indexOf(QLatin1Char(' '));
        const QString name = blank < 0 ? entry : entry.left(blank);
        const TFieldDef* def = fields.Find(name);
        // An entry that names no field of the result goes into the SQL as written, unquoted.
        if (!def) {
            out << entry;
            continue;
        }
        QString column = SqlDialect::QuoteSqlite(def->Name);
        if (IsPlainText(def->DataType))
            column += QLatin1Char(' ') + GbkCollationClause();
        // The collation has to stand between column and direction, so the rest of the entry, such
        // as " desc", is added last.
        out << (blank < 0 ? column : column + entry.mid(blank));
    }
    return out.join(QLatin1Char(','));
}

// Without a blank indexOf gives -1, and left(-1) returns the whole text.
QString FieldNameOf(const QString& entry)
{
    const QString trimmed = entry.trimmed();
    return trimmed.left(trimmed.indexOf(QLatin1Char(' ')));
}

} // namespace

// Attributes go to the main query only when matching by name for an editable simple statement; in
// all other cases to the result table.
void TParseQuery::ApplyColumnAttributes(const pugi::xml_node& columns, bool byName)
{
    TDataSet* target = byName && !FHeader.SimpleSql.isEmpty() && !FHeader.ReadOnly ? static_cast<TDataSet*>(FMainQuery.get())
                                                                                  : FResultTable.get();
    ApplyColumnAttributesTo(target, columns, byName);
}

void TParseQuery::ApplyColumnAttributesTo(TDataSet* target, const pugi::xml_node& columns, bool byName)
{
    // Rebuilt on every call, with one slot per field of this target. Fields without a column item
    // keep 0.
    FStatKinds = QList<int>(target->FieldCount(), 0);
    const QList<pugi::xml_node> items = Items(columns);
    for (qsizetype i = 0; i < items.size(); ++i) {
        const pugi::xml_node& item = items.at(i);
        TField* field = nullptr;
        if (byName) {
            // By name, items without a matching field are skipped. By position, surplus items
            // raise an exception, while surplus fields keep their attributes.
            field = target->FindField(Text(item, "名称"));
            if (!field)
                continue;
        } else {
            if (i >= target->FieldCount())
                throw Exception(QStringLiteral("列定义有 %1 项,而结果只有 %2 个字段.").arg(items.size()).arg(target->FieldCount()));
            field = target->Fields(int(i));
        }
        FStatKinds[field->Index()] = Integer(item, "统计方式");
        field->SetDisplayLabel(Text(item, "标题"));
        // Only the exact text "0" hides a column.
        field->Visible = OptionalText(item, "可视") != QLatin1String("0");
        if (field->IsNumeric() || IsDateTimeType(field->DataType()))
            field->DisplayFormat = Text(item, "格式");
    }
}

void TParseQuery::RestoreFieldAttributes(TDataSet* target)
{
    ApplyColumnAttributesTo(target, Child(FDocument.Root(), "列"), !FHeader.SimpleSql.isEmpty());
    if (FHeader.ApplyMapping)
        ApplyFieldMappings(FDatabaseName, target, &FUsedTables);
}

// Builds a comma-separated list; order "0" means descending. Items A with "1" and B with "0" give
// "A,B desc".
void TParseQuery::ReadSortOrder(const pugi::xml_node& order)
{
    if (!FHeader.IsDataSet)
        return;
    FSortOrder.clear();
    for (const pugi::xml_node& item : Items(order)) {
        if (!FSortOrder.isEmpty())
            FSortOrder += QLatin1Char(',');
        FSortOrder += Text(item, "名称");
        if (Text(item, "顺序") == QLatin1String("0"))
            FSortOrder += QStringLiteral(" desc");
    }
}

// Puts the group columns first so that rows of one group stand together, each with the direction
// its sort entry gives it, then the remaining sorts. Groups "REGION,CITY" with sorts "AMOUNT
// desc,CITY desc" give REGION, CITY desc, AMOUNT desc.
QStringList TParseQuery::SelectionOrder() const
{
    const QStringList sorts = FSortOrder.isEmpty() ? QStringList() : FSortOrder.split(QLatin1Char(','));
    if (FHeader.GroupColumns.isEmpty())
        return sorts;
    // Grouping alone adds no order: the empty list makes SelectResultRows keep the row id order.
    if (sorts.isEmpty())
        return {};
    const QStringList groups = FHeader.GroupColumns.split(QLatin1Char(','));
    QStringList order;
    for (const QString& group : groups) {
        const auto sort = std::find_if(sorts.begin(), sorts.end(), [&](const QString& s) {
            return FieldNameOf(s).compare(group.trimmed(), Qt::CaseInsensitive) == 0;
        });
        order << (sort == sorts.end() ? group.trimmed() : *sort);
    }
    for (const QString& sort : sorts) {
        const bool grouped = std::any_of(groups.begin(), groups.end(), [&](const QString& g) {
            return FieldNameOf(sort).compare(g.trimmed(), Qt::CaseInsensitive) == 0;
        });
        if (!grouped)
            order << sort;
    }
    return order;
}

void TParseQuery::SelectResultRows(const TSelectionPlan& plan, const pugi::xml_node& formulas)
{
    TTempTable* result = FResultTable.get();
    if (!result->Active())
        result->Open();
    // Copied while the table is open, because the fields are still needed after it is closed.
    const TFieldDefs fields = result->FieldDefs();
    const QString spec = DataSetStructureSpec(result, false);
    result->Close();

    TTempTable selection(nullptr, QString(), QString());
    CreateTableFromSpec(&selection, spec, false);
    selection.Close();

    QStringList columns;
    for (const TFieldDef& f : fields)
        columns << SqlDialect::QuoteSqlite(f.Name);
    const QString order = plan.Order.isEmpty() ? QStringLiteral("rowid") : CollatedOrder(plan.Order, fields);
    // Row keys become 1024, 2048, 3072 and so on in sorted order. The filter follows the table
    // name directly, so a non-empty one must bring its own leading blank and keyword.
    QString sql = QStringLiteral("insert into %1 (rowid,%2) select row_number() over (order by %3) * %4,%2 from %5%6 order by %3")
                      .arg(selection.TableName(), columns.join(QLatin1Char(',')), order)
                      .arg(RowKeySpacing)
                      .arg(result->TableName(), plan.Filter);
    // Limits the rows copied, before subtotals and formulas. Zero copies none; a negative value
    // means no limit.
    if (plan.LimitBefore >= 0)
        sql += QStringLiteral(" limit %1").arg(plan.LimitBefore);
    TQuery local;
    local.SetDatabaseName(GetTempDir());
    RunQueryStatement(&local, sql, nullptr, false, true, QString());

    if (!FHeader.GroupColumns.isEmpty()) {
        selection.Open();
        // Must precede AppendSubtotals, as it fills FStatKinds for the fields of the selection.
        RestoreFieldAttributes(&selection);
        selection.AppendSubtotals(FHeader.GroupColumns, FStatKinds, FHeader.GroupTotals, FHeader.GrandTotal);
        selection.Close();
    }
    // Runs after the subtotals, so formulas update those rows too, and before the final limit.
    ApplyFormulas(formulas, GetTempDir(), selection.TableName());
    // A limit of 3 looks up the third row and deletes those with greater keys; subtotal rows count
    // as well. With fewer rows the subquery is null and nothing is deleted.
    if (plan.LimitAfter > 0)
        RunQueryStatement(&local,
                          QStringLiteral("delete from %1 where rowid > (select rowid from %1 order by rowid limit 1 offset %2)")
                              .arg(selection.TableName())
                              .arg(plan.LimitAfter - 1),
                          nullptr, false, true, QString());
    local.Close();

    // The selection becomes the result table; the result object (which windows
    // hold) stays the same and reopens on the new rows.
    const QString selectionName = selection.TableName();
    // Detached under its old name, before the rename takes that name away.
    if (auto* folder = qobject_cast<TDatabase*>(selection.ResolveConnection()))
        folder->LocalSql()->Detach(LocalTableFile::BaseName(selectionName));
    result->DeleteTable();
    selection.RenameTable(result->TableName());
    // Gives the local object its old name back, so it no longer refers to the result's table when
    // it goes out of scope.
    selection.SetTableName(selectionName);
    result->Open();
    RestoreFieldAttributes(result);
}

void TParseQuery::BuildResultSet(const pugi::xml_node& formulas)
{
    if (!FHeader.IsDataSet)
        return;
    StepTask(++FProgressPos, QStringLiteral("正在创建结果集 ..."));
    FResultTable->DisableControls();
    // Enables the controls again even when a step below throws.
    const auto enable = qScopeGuard([this] { FResultTable->EnableControls(); });
    // -1 leaves the copy unlimited; the row limit applies only after subtotals and formulas.
    SelectResultRows({FHeader.FilterClause, SelectionOrder(), -1, FHeader.RowLimit}, formulas);
    FMainQuery->Close();
    if (!FHeader.OutputTable.isEmpty())
        MoveToOutputTable(FResultTable.get(), FDatabaseName, FHeader.OutputTable, FHeader.OutputMode);
}

// Each formula is an update of the whole table, run in document order, so a later one sees the
// values of earlier ones. FMainQuery is closed and stays pointed at databaseName afterwards.
void TParseQuery::ApplyFormulas(const pugi::xml_node& formulas, const QString& databaseName, const QString& tableName)
{
    if (!FHeader.IsDataSet)
        return;
    FMainQuery->Close();
    FMainQuery->SetDatabaseName(databaseName);
    for (const pugi::xml_node& item : Items(formulas)) {
        const QString value = Text(item, "值");
        StepTask(++FProgressPos, QStringLiteral("正在计算公式 [") + value + QStringLiteral("] ..."));
        RunQueryStatement(FMainQuery.get(), QStringLiteral("update ") + tableName + QStringLiteral(" set ") + value, &FParams,
                          true, true, QString());
    }
}
