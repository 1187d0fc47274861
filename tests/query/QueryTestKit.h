#pragma once
#include "common/ParamList.h"
#include "common/db/DocumentStore.h"
#include "query/services/QueryForms.h"
#include "query/services/ResultBrowsers.h"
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
