#pragma once
#include "core/common/db/Subtotals.h"
#include "core/query/QueryHeader.h"
#include "core/query/QueryMacroList.h"
#include "core/query/QueryXml.h"
#include <QList>
#include <QStringList>
#include <memory>
#include <optional>

class TDataSet;
class TParamSheet;
class TQuery;
class TResultDatabase;
class TTempTable;

// Where an engine keeps its result table and work tables.
enum class TResultPlace {
    TempFolder,  // table files in the user's private temporary folder
    Memory,      // the object's own in-memory database (see ResultDatabase.h)
};

// The interpreter of one query document (".QRY") on one database. A runner makes
// it, fills the run settings and calls Execute; then it delivers the result, or a
// data browser window or a chart keeps the object and refreshes it.
//
// The result data set is the live query of an editable simple query, else the
// result table, which goes with the object: a temporary local table (a SQLite file
// in the user's private temporary folder, which windows show, sort and save), or,
// for a server that runs many documents at once and throws each result away after
// its answer, a table of the object's own in-memory database. Filters, sort orders
// and formulas run as SQLite SQL where the result table lives.
class TParseQuery {
public:
    explicit TParseQuery(const QString& databaseName, TResultPlace place = TResultPlace::TempFolder);
    ~TParseQuery();
    TParseQuery(const TParseQuery&) = delete;
    TParseQuery& operator=(const TParseQuery&) = delete;

    // Run settings, filled by the runner before Execute (all may be empty).
    QStringList DocumentLines;
    QString DocumentPath;   // only its file name matters: output file names
    QString RunParams;      // OneLineListText; non-empty replaces the dialog
    QString OutputFolder;   // repository folder for the result file; empty: a window
    QString DatePattern;    // appended to output file names

    // Typed parameters that replace the dialog as RunParams does, every item kept
    // as it is: its type, a secret (a password) staying secret and bound. A web
    // form's posted values come this way.
    void SetRunParamList(const TParamList& params) { FRunParamList = params; }
    bool HasRunParams() const { return FRunParamList.has_value() || !RunParams.isEmpty(); }
    // An entry found by its name alone (NameOnly), added after the run's parameters,
    // whatever gave them: the web adds its user's name this way.
    void AddRunEntry(const TMacroEntry& entry) { FRunEntries.append(entry); }
    // The parameter sheet the cell macros read, in place of opening the workbook the
    // document names for the user to fill in: the web's is the one the user uploaded.
    void SetParamSheet(std::unique_ptr<TParamSheet> sheet);
    // Every result lands in the result table, an editable simple query's too: a run
    // for the web keeps no live query open after it.
    bool ResultInTable = false;

    // The whole run: true when it completed, false when the parameter dialog was
    // cancelled or the parameter sheet could not be opened. Errors raise.
    bool Execute();
    // Runs the document again into the same result data set with the parameters
    // and macros of the run, with the same post-processing as the run.
    void Refresh();
    // The live query of an editable simple query, else the result table.
    TDataSet* GetResultDataSet() const;
    // Delivers a completed data-set run (message, spreadsheet, window or result
    // file); false when a window took the object over.
    bool DeliverResult();
    // The repository path a result file of an unattended run goes to (extension
    // added by the writer).
    QString QueryOutputFileName() const;
    // First record, then forward to record n (from 1) or the end; n < 1: the end.
    static void GotoRecordNo(TDataSet* dataSet, int n);

    const QString& DatabaseName() const { return FDatabaseName; }
    const TQueryHeader& Header() const { return FHeader; }
    QString Title() const { return FHeader.Title; }
    bool ReadOnly() const { return FHeader.ReadOnly; }
    int RefreshSeconds() const { return FHeader.RefreshSeconds; }
    bool IsDataSet() const { return FHeader.IsDataSet; }
    int RowsAffected() const { return FRowsAffected; }
    // Whether the last Execute repeated its dialog (and so ended on a Cancel).
    bool Repeating() const;
    // The run's parameters and macros; library calls store their results here.
    TQueryMacroList& Params() { return FParams; }
    const QStringList& UsedTables() const { return FUsedTables; }
    const QList<int>& StatKinds() const { return FStatKinds; }
    // The document element, parsed for the current run or refresh.
    pugi::xml_node Root() const { return FDocument.Root(); }

    // The steps of a run, each usable on its own.
    void LoadXml();
    void ConnectOtherDatabases(const pugi::xml_node& list);
    void ReadMacros(const pugi::xml_node& macros);
    qsizetype IndexOfMacro(const QString& key) const { return FParams.IndexOfKey(key); }
    void ReadColumns(const pugi::xml_node& columns);
    int CountRowItems(const pugi::xml_node& rows);
    void ProcessRows(const pugi::xml_node& rows);
    void Build(const pugi::xml_node& root);
    void ApplyColumnAttributes(const pugi::xml_node& columns, bool byName);
    void ReadSortOrder(const pugi::xml_node& order);
    void BuildResultSet(const pugi::xml_node& formulas);
    void ApplyFormulas(const pugi::xml_node& formulas, const QString& databaseName, const QString& tableName);
    void RunSimpleQuery();

private:
    // How the rows of the result table are selected into their final form.
    struct TSelectionPlan {
        int LimitBefore = -1;    // keep the first n rows before subtotals (0 none, -1 all)
        int LimitAfter = -1;     // keep the first n rows after subtotals (< 1 all)
        bool FromResult = false; // the rows are read from the result table itself
    };

    bool LiveResult() const { return !FHeader.SimpleSql.isEmpty() && !FHeader.ReadOnly && !ResultInTable; }
    // The database of the result table and the work tables, and a name for a new
    // one there (empty: the temporary table takes a fresh name itself).
    QString WorkDatabase() const;
    QString NewWorkTableName() const;
    bool RunPass();
    bool ObtainParams(bool& cached);
    bool OpenParamSheet();
    void StoreMacro(const QString& name, const QString& value, int type, TMacroOrigin origin, bool null = false);
    void ReadCellMacro(const QString& name, const QString& reference, int type, bool forcedFloat);
    bool ConditionHolds(const QString& condition);
    // Raises naming the document when a column document has no row item.
    void RequireRowItems(const pugi::xml_node& root) const;
    void RunDeferredStatements();
    void FillRow();
    void BuildRowMacros();
    void BuildColumnMacros();
    void MergeTableNames();
    void CollectFromTables(const QString& sql);
    void ApplyColumnAttributesTo(TDataSet* target, const pugi::xml_node& columns, bool byName);
    void RestoreFieldAttributes(TDataSet* target);
    QStringList SelectionOrder() const;
    std::optional<TSubtotalBuilder> SubtotalsFor(TDataSet* source);
    void SelectResultRows(TDataSet* source, const TSelectionPlan& plan, const pugi::xml_node& formulas);
    void CopyQueryResult();
    void SaveResultSnapshot();
    void CloseQueries();

    QString FDatabaseName;
    std::optional<TParamList> FRunParamList;
    QList<TMacroEntry> FRunEntries;
    std::unique_ptr<TParamSheet> FGivenSheet;
    TQueryHeader FHeader;
    TQueryXml FDocument;
    QString FSortOrder;
    int FColumnCount = 0;
    int FProgressPos = 0;
    int FRowsAffected = 0;
    QStringList FStatementTables, FUsedTables;
    TQueryMacroList FParams, FRowMacros, FColumnMacros;
    QStringList FValueSqls;
    TStringItems FLoopSqls;      // loop statement, 累加 as object
    QStringList FDeferredSqls;   // name "|" statement
    QList<int> FStatKinds;
    std::unique_ptr<TParamSheet> FParamSheet;
    std::unique_ptr<TResultDatabase> FResultDatabase;  // before the tables in it
    std::unique_ptr<TTempTable> FResultTable;
    std::unique_ptr<TQuery> FMainQuery, FRowQuery, FLoopQuery;
};
