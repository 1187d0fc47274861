#pragma once
#include "core/common/ParamList.h"

#include <QStringList>
#include <memory>

namespace pugi {
class xml_node;
}

class TDataSet;
class TParseQuery;
struct TWebDocumentRun;

// One run of a query document (".QRY") for one request of the query page, on the
// engine the desktop runs documents with, under the web's rules: the parameters
// are what this request posted (or the workbook it uploaded), never a dialog on the
// server; every result lands in a table; nothing reports progress; other databases
// are only registered aliases the document lists, logged in with their saved login.
// Made, run once and freed within the request; its temporary tables and the
// request's uploads go whatever happened.
class TWebQueryRunner {
public:
    // run: the request (query fields, session, response), its posted fields and
    // uploads, and the page's lines; the document run may be a chart's.
    explicit TWebQueryRunner(TWebDocumentRun& run);
    ~TWebQueryRunner();
    TWebQueryRunner(const TWebQueryRunner&) = delete;
    TWebQueryRunner& operator=(const TWebQueryRunner&) = delete;

    // Runs the document, or asks for its input: true when it ran. Asking writes, after
    // what lines hold, the document's dialog form or its workbook upload page, or
    // answers with the stored workbook to fill in (the query field template=1). A
    // completed run replaces lines with its result page, or answers with the filled
    // workbook the document names; forChart leaves lines alone and keeps the result
    // table for the chart. Errors raise with their message: lines may then hold part
    // of a page, which the caller drops.
    bool RunDocument(QStringList& lines, const QStringList& documentLines, bool forChart);

    // After a run: the result table, the title with its macros expanded, whether the
    // document yields a data set.
    TDataSet* GetResultTable() const;
    QString Title() const;
    bool IsDataSet() const;

    // The form's dialog page after what lines hold.
    void WriteDialogPage(QStringList& lines, const QString& dialogPath);

private:
    bool NeedsInput(const QString& dialogPath) const;
    void AskForInput(QStringList& lines, const QString& dialogPath, const QString& title);
    TParamList ApplyPostedValues(const QString& dialogPath);
    void Execute(const QStringList& documentLines, const pugi::xml_node& root, const QString& dialogPath, bool forChart,
                 QStringList& lines);
    void WriteRunMessage(QStringList& page, const QString& dialogPath);
    QString BackLink() const;
    void ConnectOtherDatabases(const pugi::xml_node& list);

    TWebDocumentRun& FRun;
    std::unique_ptr<TParseQuery> FQuery;
};
