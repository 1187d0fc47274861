/*
 * Runs a document that consists of one statement, refreshes a result and hands a finished one on.
 * RunSimpleQuery leaves a live result in FMainQuery and passes other results through
 * CopyQueryResult; later steps ask GetResultDataSet for whichever data set holds the rows. Refresh
 * repeats the loading on either road, and DeliverResult picks one way out: a message, a
 * spreadsheet, a window or a data file.
 */
#include "core/query/ParseQuery.h"
#include "core/common/db/FieldMappings.h"
#include "core/common/db/TableCreation.h"
#include "core/common/db/TempTable.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/base/Format.h"
#include "core/common/constants/SharedConstants.h"
#include "core/common/db/TaskScope.h"
#include "core/query/BatchSwitches.h"
#include "core/query/MacroSplicing.h"
#include "core/query/OutputTableMove.h"
#include "core/query/QueryClock.h"
#include "core/query/QueryStatement.h"
#include "core/query/services/QueryMessages.h"
#include "core/query/services/ResultBrowsers.h"
#include "core/query/services/SpreadsheetBridge.h"
#include <QScopeGuard>

using namespace QueryXml;

// FMainQuery must be active here; both callers test that first.
void TParseQuery::CopyQueryResult()
{
    // The rows as the statement returns them (groups form in that order), at most
    // 行数 of them, then subtotals and formulas.
    SelectResultRows(FMainQuery.get(), {FHeader.RowLimit, -1}, Child(FDocument.Root(), "公式"));
}

void TParseQuery::RunSimpleQuery()
{
    const bool editable = LiveResult();
    FProgressPos = 0;
    // The copying road counts two steps plus one per formula, so three formulas give 5. Live
    // results and plain statements pass -1 instead of a count.
    TTaskScope task(SProcessing, FHeader.IsDataSet && !editable ? int(Items(Child(FDocument.Root(), "公式")).size()) + 2 : -1);
    // Closed first, so that the new RequestLive applies to the opening that follows.
    FMainQuery->Close();
    FMainQuery->RequestLive = editable;
    FRowsAffected = RunQueryStatement(FMainQuery.get(), FHeader.SimpleSql, &FParams, true, !FHeader.IsDataSet, FDatabaseName);
    if (!FHeader.IsDataSet || !FMainQuery->Active())
        return;
    if (FHeader.ApplyMapping) {
        FUsedTables.clear();
        GetFromTables(ExpandQueryMacros(FHeader.SimpleSql, FParams), FUsedTables);
    }
    if (editable) {
        RestoreFieldAttributes(FMainQuery.get());
    } else {
        task.Step(++FProgressPos, QString());
        CopyQueryResult();
    }
    // Comes last because the result data set has to hold its rows before they can be moved.
    if (!FHeader.OutputTable.isEmpty())
        MoveToOutputTable(GetResultDataSet(), FDatabaseName, FHeader.OutputTable, FHeader.OutputMode);
}

void TParseQuery::Refresh()
{
    // Guards run in reverse order of declaration, on errors too: the controls are enabled again
    // first, then the queries are closed.
    const auto closing = qScopeGuard([this] { CloseQueries(); });
    FResultTable->DisableControls();
    const auto enable = qScopeGuard([this] { FResultTable->EnableControls(); });
    LoadXml();
    if (FHeader.SimpleSql.isEmpty()) {
        // Old rows are removed before Build adds the new ones, or both would stand in the table.
        if (FResultTable->Active())
            FResultTable->EmptyTable();
        Build(FDocument.Root());
        return;
    }
    if (LiveResult()) {
        // A live result is read again in place, so there is nothing to copy.
        FMainQuery->Refresh();
        return;
    }
    FProgressPos = 0;
    // Unlike RunSimpleQuery, this road does not fill the output table again.
    TTaskScope task(SProcessing, int(Items(Child(FDocument.Root(), "公式")).size()) + 2);
    RunQueryStatement(FMainQuery.get(), FHeader.SimpleSql, &FParams, true, false, FDatabaseName);
    task.Step(++FProgressPos, QString());
    if (FMainQuery->Active())
        CopyQueryResult();
}

QString TParseQuery::QueryOutputFileName() const
{
    // Takes the text after the last backslash and cuts four characters for the extension:
    // "Lib\Sales.abc" with folder "D:\out" gives "D:\out\Sales", followed by the formatted time
    // when there is a pattern.
    const QString file = DocumentPath.mid(DocumentPath.lastIndexOf(QLatin1Char('\\')) + 1);
    QString name = OutputFolder + QLatin1Char('\\') + file.left(file.size() - 4);
    if (!DatePattern.isEmpty())
        name += FormatDateTime(DatePattern, QueryNow());
    return name;
}

void TParseQuery::SaveResultSnapshot()
{
    TDataSet* result = GetResultDataSet();
    if (result == FResultTable.get()) {
        FResultTable->SaveAsDataFile(QueryOutputFileName());
        return;
    }
    // The live query of an editable document: its rows and display settings go
    // through a table of their own.
    TTempTable copy(nullptr, QString(), QString());
    // The copy is created from the result's own structure, so field i is the same column in both
    // when the display settings are carried over below.
    CreateTableFromSpec(&copy, DataSetStructureSpec(result, false), false);
    CopyDataSetRows(result, &copy, -1, false);
    for (int i = 0; i < result->FieldCount(); ++i) {
        const TField* from = result->Fields(i);
        TField* to = copy.Fields(i);
        to->SetDisplayLabel(from->DisplayLabel());
        to->SetDisplayWidth(from->DisplayWidth());
        to->Visible = from->Visible;
        to->DisplayFormat = from->DisplayFormat;
        to->Alignment = from->Alignment;
    }
    copy.SaveAsDataFile(QueryOutputFileName());
}

bool TParseQuery::DeliverResult()
{
    // An empty result with a hint ends here, ahead of the other ways of delivery. True tells the
    // caller that this object is no longer needed.
    if (!FHeader.NoDataHint.isEmpty() && GetResultDataSet()->IsEmpty()) {
        ShowQueryMessage(ExpandQueryMacros(FHeader.NoDataHint, FParams, TSpliceMode::Text), 0);
        return true;
    }
    if (!FHeader.Deliver) {
        if (BatchSwitches().EchoMode == 0)
            ShowQueryMessage(QStringLiteral("[") + FHeader.Title + QStringLiteral("] 已经执行完成."), 2);
        return true;
    }
    if (!FHeader.ExcelFile.isEmpty()) {
        ExportToExcel(*this);
        return true;
    }
    if (OutputFolder.isEmpty()) {
        // False means that the window goes on using this object, so the caller must not destroy
        // it.
        OpenQueryBrowser(this, true);
        return false;
    }
    SaveResultSnapshot();
    return true;
}
