#pragma once
#include "core/common/ParamList.h"
#include "core/common/db/DocumentStore.h"
#include "core/query/services/QueryForms.h"
#include "core/query/services/ResultBrowsers.h"
#include "support/ScriptedAnswers.h"
#include "support/TestPg.h"
#include <QMap>
#include <QTemporaryDir>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class TDataSet;
class TDbTestFolder;
class TParseAna;
class TParseQuery;

// A repository held in memory: documents by path, letter case ignored.
class TMemoryStore : public TDocumentStore {
public:
    QMap<QString, QByteArray> Documents;  // by upper-cased path
    QStringList Stored;                   // paths in the order they were stored
    void Put(const QString& path, const QString& text) { Documents.insert(path.toUpper(), text.toUtf8()); }
    QByteArray Get(const QString& path) const { return Documents.value(path.toUpper()); }
    void StoreDocumentStream(const QByteArray& stream, const QString& path, bool newName) override;
    void StoreLocalFile(const QString& fileName, const QString& path) override;
    void LoadDocumentStream(QByteArray& stream, const QString& path) override;
    void LoadDocumentLines(QStringList& lines, const QString& path) override;
};

// Parameter forms answered from a script: each answer is the result list of an OK,
// or nothing for Cancel. Running out of answers cancels.
class TScriptedForms : public TQueryForms {
public:
    QList<std::optional<TParamList>> Answers;
    QStringList Databases;  // the database of each form run
    int Runs = 0;
    bool RunDefinedForm(const QString& databaseName, const QStringList& form, TParamList& results) override;
};

// Result windows that only keep what they were given.
class TKeptBrowsers : public TResultBrowsers {
public:
    std::vector<std::unique_ptr<TParseQuery>> Queries;
    std::vector<std::unique_ptr<TParseAna>> Analyses;
    ~TKeptBrowsers() override;
    void OpenQueryBrowser(TParseQuery* query, bool ownsQuery) override;
    void OpenAnalysisBrowser(TParseAna* analysis, bool ownsAnalysis) override;
};

// Installs the store, the forms, the windows and the scripted answers for one test
// and removes them again. The test gets a temporary folder of its own, so that the
// temporary tables of tests running beside it never meet its own.
class TQueryTestServices {
public:
    TQueryTestServices();
    ~TQueryTestServices();
    QTemporaryDir Temp;
    QByteArray OldTemp;
    TMemoryStore Store;
    TScriptedForms Forms;
    TKeptBrowsers Browsers;
    TScriptedAnswers Answers;
    // The texts of the message boxes asked so far.
    QStringList Messages() const;
};

// A database of one engine ("sqlite", "local" or "pg") under an alias, with tables
// made from CSV texts: the header names the columns as NAME:type[:size] (field-type
// ordinals; a trailing "*" puts the column into the primary key), "\N" stands for NULL.
class TTestDatabase {
public:
    TTestDatabase(const QString& engine, const QString& alias, TDbTestFolder& folder);
    ~TTestDatabase();
    bool IsReady() const { return FReady; }
    QString Why() const { return FWhy; }
    void LoadCsvTable(const QString& table, const QString& csv);
    // A table's rows as CSV lines (header first), sorted unless ordered.
    QStringList DumpTable(const QString& table, bool ordered);

private:
    QString FAlias;
    bool FReady = false;
    QString FWhy;
    std::optional<TTestPg> FPg;
    std::unique_ptr<class TPgScratchDatabase> FScratch;
};

// One test function's database: a SQLite file "DB" holding EMP (ID, NAME, DEPT, PAY;
// four people in departments A and B, one without pay), the services installed and
// the clock on 2004-03-01 09:00.
class TEmpDatabase {
public:
    TEmpDatabase();
    ~TEmpDatabase();
    std::unique_ptr<TDbTestFolder> FolderOwner;
    TDbTestFolder& Folder;
    TQueryTestServices Services;
    TTestDatabase Db;
    // Runs a query document on DB (and refreshes it) and dumps its result.
    QStringList Run(const QString& document, bool refresh = false);
    // The first value of a statement on DB, as a number.
    int CountRows(const QString& sql);
};

// A fixture file's UTF-8 text (empty when it is missing), and a text's lines
// trimmed, the empty ones left out.
QString FixtureText(const QString& path);
QStringList FixtureLines(const QString& text);

// A table of the alias made from a CSV text as TTestDatabase::LoadCsvTable reads it.
void LoadCsvTable(const QString& alias, const QString& table, const QString& csv);
// A table's rows as TTestDatabase::DumpTable gives them.
QStringList DumpTable(const QString& alias, const QString& table, bool ordered);
// The first column of a statement's rows as texts, its parameters ":1", ":2", ...
// bound from values (dates, date-times, whole numbers, else texts).
QStringList BoundColumn(const QString& alias, const QString& sql, const QVariantList& values);

// SALES: six sales around January 2004, each with its date DT, moment TS and, as
// whole numbers, its day DY, hour HR and minute MI (a CSV text for LoadCsvTable).
QString SalesMomentsCsv();

// The XML of document parts: a 列 item (名称, 类型, 值; 标题 = 名称), a 宏 item, and a
// column document over EMP with one row per person (NAME, DEPT, PAY).
QString ColumnItem(const QString& name, int type, const QString& value, int kind = 0);
QString MacroItem(const QString& type, const QString& name, const QString& value, const QString& aux = QString());
QString PeopleColumns();

// The files of the temporary folder.
QStringList TempFolderFiles();

// The dataset's rows as CSV lines: the field names, then one line per record;
// numbers in their shortest form, NULL as "\N".
QStringList DumpDataSet(TDataSet* dataSet);
QStringList ParseCsvLine(const QString& line);

// A query document: the root's attributes are the usual ones of a read-only data-set
// document, changed or added by `root` (the value "<none>" removes one), with `body`
// inside the root element.
QString QueryDocument(const QList<QPair<QString, QString>>& root, const QString& body = QString());
// XML attribute text.
QString XmlEscaped(const QString& text);
