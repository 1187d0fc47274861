/*
 * Runs a query document from its XML text to a finished result data set. Execute loads and
 * connects, reads the header, then makes one or more passes; each pass settles the parameters,
 * expands the macros into FParams, and either runs the simple statement or builds rows from the
 * columns and shapes them into the result. The passes share the header, the parameter list and the
 * three queries, so the order of steps matters: macros come before whatever uses them, and
 * deferred statements come after the result.
 */
#include "core/query/ParseQuery.h"
#include "core/common/UserUtil.h"
#include "core/common/db/ConnectDatabase.h"
#include "core/common/db/DocumentStore.h"
#include "core/common/db/TempFiles.h"
#include "core/common/db/TempTable.h"
#include "core/common/db/TaskScope.h"
#include "core/common/constants/SharedConstants.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/base/Exception.h"
#include "core/query/BatchSwitches.h"
#include "platform/data/GbkCollation.h"
#include "core/query/MacroSplicing.h"
#include "core/query/QueryStatement.h"
#include "core/query/ResultDatabase.h"
#include "core/query/services/QueryForms.h"
#include "core/query/services/QueryMessages.h"
#include "core/query/services/SpreadsheetBridge.h"
#include <QScopeGuard>

using namespace QueryXml;

// The result database must be declared before the result table in the class: WorkDatabase and
// NewWorkTableName read it while the table is being initialised, and the table must be destroyed
// first.
TParseQuery::TParseQuery(const QString& databaseName, TResultPlace place)
    : FDatabaseName(databaseName)
    , FResultDatabase(place == TResultPlace::Memory ? std::make_unique<TResultDatabase>() : nullptr)
    , FResultTable(std::make_unique<TTempTable>(nullptr, WorkDatabase(), NewWorkTableName()))
    , FMainQuery(std::make_unique<TQuery>())
    , FRowQuery(std::make_unique<TQuery>())
    , FLoopQuery(std::make_unique<TQuery>())
{
    RegisterGbkCollation();
}

TParseQuery::~TParseQuery()
{
    // An in-memory result database goes as a whole: the result table in it needs
    // no dropping of its own.
    if (FResultDatabase) {
        FResultTable->Close();
        FResultTable->SetTableName(QString());
    }
}

QString TParseQuery::WorkDatabase() const
{
    return FResultDatabase ? FResultDatabase->DatabaseName() : GetTempDir();
}

QString TParseQuery::NewWorkTableName() const
{
    return FResultDatabase ? FResultDatabase->NewTableName() : QString();
}

void TParseQuery::LoadXml()
{
    FDocument.Load(DocumentLines);
}

TDataSet* TParseQuery::GetResultDataSet() const
{
    if (LiveResult())
        return FMainQuery.get();
    return FResultTable.get();
}

bool TParseQuery::Repeating() const
{
    // Given parameters rule out repeating, since without a dialog there would be no Cancel to end
    // the loop in Execute. A run with a parameter sheet does not repeat either, because
    // OpenParamSheet empties the dialog path.
    return FHeader.RepeatRun && !FHeader.IsDataSet && !BatchSwitches().SharedDialog && !FHeader.DialogPath.isEmpty()
        && !HasRunParams();
}

void TParseQuery::ConnectOtherDatabases(const pugi::xml_node& list)
{
    // The login saved for the alias is used, never one written into the document,
    // and a database nobody has opened yet is connected only once the user agrees.
    for (const pugi::xml_node& item : Items(list)) {
        const QString name = Text(item, "名称");
        if (!name.isEmpty())
            AdmitDocumentDatabase(name);
    }
}

void TParseQuery::SetParamSheet(std::unique_ptr<TParamSheet> sheet)
{
    FGivenSheet = std::move(sheet);
}

bool TParseQuery::OpenParamSheet()
{
    // The given sheet is moved out, so it serves one run. Emptying the dialog path keeps
    // ObtainParams from showing a form on top of the sheet.
    if (FGivenSheet) {
        FParamSheet = std::move(FGivenSheet);
        FHeader.DialogPath.clear();
        return true;
    }
    try {
        // The :: is needed: the method has the same name and would otherwise hide the free
        // function.
        FParamSheet = ::OpenParamSheet(FHeader.DialogPath);
    } catch (const Exception& e) {
        ShowQueryMessage(e.Message(), 1);
        return false;
    }
    FHeader.DialogPath.clear();
    ShowQueryMessage(QStringLiteral("Quillmere已经为您打开了Excel文档,请填写完整后,点击确定继续."), 2);
    return true;
}

bool TParseQuery::ObtainParams(bool& cached)
{
    // Typed parameters win over the RunParams text, and a list cached for a shared dialog replaces
    // either. The form is shown only when none of these sources gave anything and the document
    // names a dialog.
    TBatchSwitches& batch = BatchSwitches();
    if (FRunParamList) {
        FParams.AssignItems(*FRunParamList);
    } else if (!RunParams.isEmpty()) {
        TStringItems items;
        DecodeOneLineList(RunParams, items);
        FParams.AssignItems(items);
    }
    cached = false;
    if (!FHeader.DialogPath.isEmpty() && batch.SharedDialog) {
        TStringItems items;
        cached = LoadCachedList(batch.ParamListCache, items, FHeader.DialogPath);
        if (cached)
            FParams.AssignItems(items);
    }
    if (HasRunParams() || FHeader.DialogPath.isEmpty() || cached)
        return true;
    QStringList form;
    LoadDocumentLines(form, FHeader.DialogPath);
    TParamList results;
    if (!RunQueryForm(FDatabaseName, form, results))
        return false;
    FParams.AssignItems(results);
    return true;
}

bool TParseQuery::RunPass()
{
    bool cached = false;
    if (!ObtainParams(cached))
        return false;
    // These entries are added after ObtainParams has assigned its list, so they join the
    // parameters whichever source those came from.
    for (const TMacroEntry& entry : std::as_const(FRunEntries))
        FParams.Append(entry);
    TBatchSwitches& batch = BatchSwitches();
    // The list is stored before ReadMacros runs, so the next user of the shared dialog gets the
    // parameters without this document's macros.
    if (batch.SharedDialog && !cached && !FHeader.DialogPath.isEmpty())
        StoreCachedList(batch.ParamListCache, FParams.Items(), FHeader.DialogPath);
    const pugi::xml_node root = FDocument.Root();
    ReadMacros(Child(root, "宏"));
    FHeader.Title = ExpandQueryMacros(FHeader.Title, FParams, TSpliceMode::Text);
    if (!FHeader.SimpleSql.isEmpty()) {
        RunSimpleQuery();
    } else {
        ReadColumns(Child(root, "列"));
        Build(root);
    }
    // These run once the result stands, so their macros are not available to the columns, rows or
    // formulas of the same pass.
    RunDeferredStatements();
    return true;
}

bool TParseQuery::Execute()
{
    const auto closing = qScopeGuard([this] { CloseQueries(); });
    LoadXml();
    if (!ConnectDatabase(FDatabaseName))
        return false;
    const pugi::xml_node root = FDocument.Root();
    if (const pugi::xml_node others = Child(root, "其它数据库列表"))
        ConnectOtherDatabases(others);
    FHeader = ReadQueryHeader(root, FDatabaseName);
    // Checked before the sheet is opened, so a document without rows fails before the user is
    // asked to fill in a workbook.
    RequireRowItems(root);
    if (FHeader.HasParamSheet() && !OpenParamSheet())
        return false;
    bool result = false;
    // A repeating document leaves the loop when its dialog is cancelled, so Execute returns false
    // even after passes that completed.
    do {
        result = RunPass();
    } while (result && Repeating());
    return result;
}

void TParseQuery::RequireRowItems(const pugi::xml_node& root) const
{
    // The rows of a column document come only from the items of 行; without one the
    // result would stay empty without a word, whatever 行's SQL前缀 holds. A document
    // that only runs its macros (no data set, no columns) has nothing to say.
    if (!FHeader.SimpleSql.isEmpty() || !Items(Child(root, "行")).isEmpty())
        return;
    if (!FHeader.IsDataSet && Items(Child(root, "列")).isEmpty())
        return;
    throw Exception(QStringLiteral("查询 [%1] 的 [行] 下没有条目, 结果不会有任何一行. 请在 [行] 下增加 [条目] "
                                   "(它的 值 与 [行] 的 SQL前缀、SQL后缀 连成选出各行的语句, 每条记录成为结果的一行), "
                                   "或增加 [枚举] (一行, 值 是逗号分隔的常量); 也可以把整条语句写在根节点的 简单查询 中.")
                        .arg(FHeader.Title));
}

void TParseQuery::RunDeferredStatements()
{
    for (const QString& entry : std::as_const(FDeferredSqls)) {
        // Only the first bar separates name and statement, so the statement may contain bars
        // itself: "a|select x||y" gives the name "a" and the statement "select x||y".
        const qsizetype bar = entry.indexOf(QLatin1Char('|'));
        const QString name = bar < 0 ? entry : entry.left(bar);
        const QString statement = bar < 0 ? entry : entry.mid(bar + 1);
        const int affected = RunQueryStatement(FRowQuery.get(), statement, &FParams, true, false, FDatabaseName);
        // A query left inactive returned no rows to read, as after an update; the macro then holds
        // the number of affected rows.
        if (!FRowQuery->Active()) {
            FParams.Append(QStringLiteral("macro.") + name, QString::number(affected), ParamType::Integer, TMacroOrigin::Value);
            continue;
        }
        FRowQuery->First();
        TField* field = FRowQuery->Fields(0);
        const bool none = FRowQuery->Eof() || field->IsNull();
        FParams.Append(QStringLiteral("macro.") + name, none ? QString() : field->AsString(), int(field->DataType()),
                       TMacroOrigin::Value, none);
    }
}

void TParseQuery::Build(const pugi::xml_node& root)
{
    FProgressPos = 0;
    const pugi::xml_node rows = Child(root, "行");
    const pugi::xml_node formulas = Child(root, "公式");
    // One step per row item and column; a data set adds one per formula, one for the column
    // attributes and one for creating the result. With 3 row items, 4 columns and 2 formulas that
    // is 2 + 12 + 2 = 16.
    const int steps = CountRowItems(rows) * FColumnCount;
    TTaskScope task(SProcessing, FHeader.IsDataSet ? int(Items(formulas).size()) + steps + 2 : steps);
    if (FHeader.IsDataSet) {
        task.Step(++FProgressPos, QString());
        ApplyColumnAttributes(Child(root, "列"), false);
    }
    ProcessRows(rows);
    // Must come before BuildResultSet, which sorts by the FSortOrder filled here.
    ReadSortOrder(Child(root, "排序"));
    BuildResultSet(formulas);
}

void TParseQuery::CloseQueries()
{
    // A live result is the main query itself, so closing it would take the data away from its
    // user.
    if (!LiveResult())
        FMainQuery->Close();
    FRowQuery->Close();
    FLoopQuery->Close();
}

void TParseQuery::GotoRecordNo(TDataSet* dataSet, int n)
{
    dataSet->First();
    if (n < 1) {
        dataSet->Last();
        return;
    }
    // Record 1 is already current, so n = 3 takes two steps; an n past the last record stops at
    // the end.
    for (int i = 1; i < n && !dataSet->Eof(); ++i)
        dataSet->Next();
}
