/*
 * Gives the filled result table its final form. BuildResultSet reads the table back through a
 * query that filters and sorts, and SelectResultRows copies those rows, with subtotal rows among
 * them, into a table that takes the old one's place; formulas and the row limit are applied to the
 * copy before the swap. Labels, formats and statistic kinds live on the fields and in FStatKinds,
 * not in the table, so they are set again on the source before subtotals are made and on the
 * result after it reopens.
 */
#include "core/query/ParseQuery.h"
#include "core/common/constants/SharedConstants.h"
#include "core/common/db/FieldMappings.h"
#include "core/common/db/Subtotals.h"
#include "core/common/db/TableCreation.h"
#include "core/common/db/TaskService.h"
#include "core/common/db/TempTable.h"
#include "platform/data/Database.h"
#include "platform/data/EngineDialect.h"
#include "platform/data/Field.h"
#include "platform/data/LocalSql.h"
#include "platform/data/LocalTableFile.h"
#include "platform/data/Query.h"
#include "platform/data/SqlDialect.h"
#include "platform/base/Exception.h"
#include "platform/base/Format.h"
#include "platform/data/GbkCollation.h"
#include "core/query/LocalTableWriter.h"
#include "core/query/OutputTableMove.h"
#include "core/query/QueryStatement.h"
#include <QScopeGuard>

using namespace QueryXml;

namespace {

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
        // The collation has to stand between the column and its direction: "name desc" on a text
        // field becomes the quoted name, the GBK clause, then " desc". An entry that matches no
        // field is passed on unchanged.
        const QString entry = raw.trimmed();
        const qsizetype blank = entry.indexOf(QLatin1Char(' '));
        const QString name = blank < 0 ? entry : entry.left(blank);
        const TFieldDef* def = fields.Find(name);
        if (!def) {
            out << entry;
            continue;
        }
        QString column = SqlDialect::QuoteSqlite(def->Name);
        if (IsPlainText(def->DataType))
            column += QLatin1Char(' ') + GbkCollationClause();
        out << (blank < 0 ? column : column + entry.mid(blank));
    }
    return out.join(QLatin1Char(','));
}

QString FieldNameOf(const QString& entry)
{
    const QString trimmed = entry.trimmed();
    // Without a blank indexOf gives -1, and left(-1) returns the whole text, so an entry without a
    // direction works too.
    return trimmed.left(trimmed.indexOf(QLatin1Char(' ')));
}

} // namespace

void TParseQuery::ApplyColumnAttributes(const pugi::xml_node& columns, bool byName)
{
    TDataSet* target = byName && !FHeader.SimpleSql.isEmpty() && !FHeader.ReadOnly ? static_cast<TDataSet*>(FMainQuery.get())
                                                                                  : FResultTable.get();
    ApplyColumnAttributesTo(target, columns, byName);
}

void TParseQuery::ApplyColumnAttributesTo(TDataSet* target, const pugi::xml_node& columns, bool byName)
{
    // One entry per field, by field index; a field that no column item describes keeps 0.
    FStatKinds = QList<int>(target->FieldCount(), 0);
    const QList<pugi::xml_node> items = Items(columns);
    for (qsizetype i = 0; i < items.size(); ++i) {
        const pugi::xml_node& item = items.at(i);
        TField* field = nullptr;
        // By name, an item without a matching field is skipped. By position, item i describes
        // field i, so more items than fields is an error, while surplus fields simply keep their
        // attributes.
        if (byName) {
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
        field->Visible = FlagUnlessZero(item, "可视", false);
        if (field->IsNumeric() || IsDateTimeType(field->DataType()))
            field->DisplayFormat = Text(item, "格式");
    }
}

void TParseQuery::RestoreFieldAttributes(TDataSet* target)
{
    // The fields of a simple query come from its statement, so its column items are matched by
    // name; those of a column document are matched by position.
    ApplyColumnAttributesTo(target, Child(FDocument.Root(), "列"), !FHeader.SimpleSql.isEmpty());
    if (FHeader.ApplyMapping)
        ApplyFieldMappings(FDatabaseName, target, &FUsedTables);
}

void TParseQuery::ReadSortOrder(const pugi::xml_node& order)
{
    if (!FHeader.IsDataSet)
        return;
    // Starting empty keeps a second pass from appending to the first one's order. Items A and B,
    // with the 顺序 flag of B false, give "A,B desc".
    FSortOrder.clear();
    for (const pugi::xml_node& item : Items(order)) {
        if (!FSortOrder.isEmpty())
            FSortOrder += QLatin1Char(',');
        FSortOrder += Text(item, "名称");
        if (!FlagUnlessZero(item, "顺序", true))
            FSortOrder += QStringLiteral(" desc");
    }
}

QStringList TParseQuery::SelectionOrder() const
{
    const QStringList sorts = FSortOrder.isEmpty() ? QStringList() : FSortOrder.split(QLatin1Char(','));
    if (FHeader.GroupColumns.isEmpty())
        return sorts;
    // Group columns alone impose no order: without sort entries the rows are taken as they come.
    if (sorts.isEmpty())
        return {};
    // Group columns lead in their own order, each with the direction of its sort entry if it has
    // one, so that rows of one group stay together; the remaining sorts follow. Groups "A,B" with
    // sorts "C,B desc" give "A,B desc,C".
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

namespace {

// The TableSpecString of the fields in the order their values come.
QString SpecOf(const TFieldDefs& fields)
{
    // The lists must stay parallel, so a size of 0 leaves an empty place instead of being dropped:
    // sizes 20 and 0 give "20,". Time stamps are declared as ftDateTime.
    QStringList names, types, sizes, required;
    for (const TFieldDef& f : fields) {
        names << f.Name;
        types << QString::number(f.DataType == ftTimeStamp ? int(ftDateTime) : int(f.DataType));
        sizes << (f.Size == 0 ? QString() : QString::number(f.Size));
        required << QStringLiteral("0");
    }
    return QStringList{names.join(u','), types.join(u','), sizes.join(u','), required.join(u','), QString(), QString(), QString()}
        .join(u'|');
}

// The key texts of a row's group levels, as the fields display them; a field's text
// is made again only when its value changes.
class TGroupKeys {
public:
    TGroupKeys(TDataSet* source, const QStringList& groups)
        : FSource(source)
    {
        for (const QString& name : groups)
            FFields << source->FieldByName(name.trimmed());
        FValues.resize(FFields.size());
        FTexts.resize(FFields.size());
    }
    QStringList Of(const TRecord& row)
    {
        // Each level's key includes the levels above it: a row with "East" and "Tea" gives "East"
        // and "East,Tea", so "Tea" under another region is a different group.
        QStringList keys;
        QString key;
        for (qsizetype c = 0; c < FFields.size(); ++c) {
            const QVariant& value = row.at(FFields.at(c)->Slot());
            // Nullness is compared separately because a null and an empty value can compare equal
            // in QVariant, though they may be displayed differently.
            if (!FKnown || value != FValues.at(c) || value.isNull() != FValues.at(c).isNull()) {
                FValues[c] = value;
                FTexts[c] = FSource->TextOf(FFields.at(c), row, true);
            }
            key += (c == 0 ? QString() : QStringLiteral(",")) + FTexts.at(c);
            keys << key;
        }
        FKnown = true;
        return keys;
    }

private:
    TDataSet* FSource;
    QList<TField*> FFields;
    QVariantList FValues;
    QStringList FTexts;
    // False until the first row is seen: the initial values are null, so a null in the first row
    // would otherwise pass for unchanged and its text would never be made.
    bool FKnown = false;
};

} // namespace

std::optional<TSubtotalBuilder> TParseQuery::SubtotalsFor(TDataSet* source)
{
    if (FHeader.GroupColumns.isEmpty() || (!FHeader.GroupTotals && !FHeader.GrandTotal))
        return std::nullopt;
    // The labels are the group fields' texts as the result shows them.
    RestoreFieldAttributes(source);
    const QStringList groups = FHeader.GroupColumns.split(QLatin1Char(','));
    // The builder works on raw records, so types and kinds are arranged by slot, the value's
    // position in a record, whereas FStatKinds goes by field index.
    const int count = int(source->FieldDefs().size());
    QList<TFieldType> types(count, ftUnknown);
    QList<int> kinds(count, 0);
    for (TField* field : source->FieldList()) {
        types[field->Slot()] = field->DataType();
        kinds[field->Slot()] = FStatKinds.value(field->Index());
    }
    const int label = SubtotalLabelColumn(source, groups);
    return TSubtotalBuilder(types, label < 0 ? -1 : source->Fields(label)->Slot(), kinds, int(groups.size()),
                            FHeader.GroupTotals, FHeader.GrandTotal);
}

void TParseQuery::SelectResultRows(TDataSet* source, const TSelectionPlan& plan, const pugi::xml_node& formulas)
{
    const TFieldDefs fields = source->FieldDefs();
    TTempTable* result = FResultTable.get();
    // Rows are built aside and renamed in: the result object (which windows hold)
    // stays the same and reopens on the new rows, and a table file is whole, old
    // or new, at any instant. In the engine's own memory nobody else sees the
    // result table, so rows that are not read from it go straight in (making it
    // replaces what it held).
    std::optional<TTempTable> aside;
    if (!FResultDatabase || plan.FromResult)
        aside.emplace(nullptr, WorkDatabase(), NewWorkTableName());
    else
        result->Close();
    TTable& selection = aside ? *aside : *result;
    CreateTableFromSpec(&selection, SpecOf(fields), false);
    selection.Close();
    {
        // The block ends the writer's life before the formulas update the same table.
        TLocalTableWriter writer(WorkDatabase(), selection.TableName(), fields);
        std::optional<TSubtotalBuilder> subtotals = SubtotalsFor(source);
        std::optional<TGroupKeys> keys;
        if (subtotals)
            keys.emplace(source, FHeader.GroupColumns.split(QLatin1Char(',')));
        TRecord row;
        // A negative limit takes every row and 0 takes none. Rows past this limit do not reach the
        // subtotals, unlike those that LimitAfter removes later.
        for (qint64 n = 0; (plan.LimitBefore < 0 || n < plan.LimitBefore) && source->RecordAt(n, &row); ++n) {
            if (subtotals) {
                // Totals returned here belong to groups that this row's keys have ended, so they
                // are written ahead of the row.
                for (const TRecord& total : subtotals->Add(row, keys->Of(row)))
                    writer.Add(total);
            }
            writer.Add(row);
            if ((n + 1) % 1000 == 0)
                StepTask(-1, Format(SRecordsProcessed, int((n + 1) / 1000)));
        }
        if (subtotals) {
            // No further row comes to end the last groups, so Finish hands out what is still open.
            for (const TRecord& total : subtotals->Finish())
                writer.Add(total);
        }
        writer.Commit();
    }
    // The source may be a query on the very result table that is deleted below, so it must let go
    // of it first.
    source->Close();
    // Formulas run after the subtotal rows are in, so they change those rows as well, and before
    // the limit, so they may work on rows that are then cut off.
    ApplyFormulas(formulas, WorkDatabase(), selection.TableName());
    if (plan.LimitAfter > 0) {
        TQuery local;
        local.SetDatabaseName(WorkDatabase());
        // With a limit of 10, offset 9 finds the tenth rowid and everything above it goes;
        // subtotal rows count towards the limit. With fewer than 10 rows the inner select gives
        // NULL, the comparison is never true and nothing is deleted.
        RunQueryStatement(&local,
                          QStringLiteral("delete from %1 where rowid > (select rowid from %1 order by rowid limit 1 offset %2)")
                              .arg(selection.TableName())
                              .arg(plan.LimitAfter - 1),
                          nullptr, false, true, QString());
    }

    if (aside) {
        result->Close();
        const QString selectionName = aside->TableName();
        // The connection is made to detach the new table's file before the file is renamed.
        if (auto* folder = qobject_cast<TDatabase*>(aside->ResolveConnection()); folder && folder->Dialect().HasLocalSql())
            folder->LocalSql()->Detach(LocalTableFile::BaseName(selectionName));
        // The old table has to go before the new one can take its name.
        if (result->Exists())
            result->DeleteTable();
        aside->RenameTable(result->TableName());
        // The helper object is pointed back at its former name, so that its own clean-up does not
        // drop the table that has just become the result.
        aside->SetTableName(selectionName);
    }
    result->Open();
    // Opening the new table does not bring labels, visibility and formats with it, so they are
    // applied again, along with field mappings if the header asks for them.
    RestoreFieldAttributes(result);
}

void TParseQuery::BuildResultSet(const pugi::xml_node& formulas)
{
    if (!FHeader.IsDataSet)
        return;
    StepTask(++FProgressPos, QStringLiteral("正在创建结果集 ..."));
    FResultTable->DisableControls();
    // The guard switches the controls on again even when a statement below raises.
    const auto enable = qScopeGuard([this] { FResultTable->EnableControls(); });
    // Filter and order run as SQLite SQL over the result table where it lives.
    const TFieldDefs fields = FResultTable->FieldDefs();
    // Fields and order are taken while the table is still open; the fields are needed after the
    // close to choose the collation.
    const QStringList order = SelectionOrder();
    FResultTable->Close();
    TQuery selection;
    selection.SetDatabaseName(WorkDatabase());
    QString sql = QStringLiteral("select * from ") + FResultTable->TableName() + FHeader.FilterClause;
    if (!order.isEmpty())
        sql += QStringLiteral(" order by ") + CollatedOrder(order, fields);
    RunQueryStatement(&selection, sql, nullptr, false, false, QString());
    // All rows go into the subtotals and the header's limit applies afterwards. The last flag says
    // that the rows come from the result table, which forces the copy to be built aside even in
    // memory.
    SelectResultRows(&selection, {-1, FHeader.RowLimit, true}, formulas);
    FMainQuery->Close();
    if (!FHeader.OutputTable.isEmpty())
        MoveToOutputTable(FResultTable.get(), FDatabaseName, FHeader.OutputTable, FHeader.OutputMode);
}

void TParseQuery::ApplyFormulas(const pugi::xml_node& formulas, const QString& databaseName, const QString& tableName)
{
    if (!FHeader.IsDataSet)
        return;
    FMainQuery->Close();
    FMainQuery->SetDatabaseName(databaseName);
    // Each value is a complete assignment placed after "set", such as "A = B * 2", and applies to
    // every row. Formulas run in document order, so a later one sees what an earlier one wrote.
    for (const pugi::xml_node& item : Items(formulas)) {
        const QString value = Text(item, "值");
        StepTask(++FProgressPos, QStringLiteral("正在计算公式 [") + value + QStringLiteral("] ..."));
        RunQueryStatement(FMainQuery.get(), QStringLiteral("update ") + tableName + QStringLiteral(" set ") + value, &FParams,
                          true, true, QString());
    }
}
