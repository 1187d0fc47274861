#pragma once
#include <QByteArray>
#include <QStringList>
#include <functional>
#include <memory>

class TParseQuery;

// The ways the rest of the program starts query and batch documents.

// Runs a query document: true when it completed, false when its dialog was cancelled
// (no message then). A data-set result is delivered (window, spreadsheet, result
// file under outputFolder); other documents report completion unless a batch echo
// mode or a repeating dialog says otherwise. Errors raise after the object is freed.
bool RunQueryDocument(const QString& databaseName, const QStringList& lines, const QString& documentPath,
                      const QString& params, const QString& outputFolder, const QString& datePattern);

// Runs a batch document (".DBT"): its items' query documents in order, with the
// batch switches set from its root for as long as it runs; the first cancelled
// document stops it. The switches and the parameter-list cache are reset however
// it ends.
void RunBatchDocument(const QString& databaseName, const QStringList& lines, const QString& documentPath);

// What the repository explorer calls for a document's content: run it, or open it
// in the XML designer when editing or when it is empty. Task documents always open
// in the designer.
void OpenQueryDocument(const QByteArray& content, const QString& databaseName, const QString& documentPath, bool editMode);
void OpenBatchDocument(const QByteArray& content, const QString& databaseName, const QString& documentPath, bool editMode);
void OpenTaskDocument(const QByteArray& content, const QString& databaseName, const QString& documentPath);

// A chart layer's data source: the document at path runs on the database its
// first segment names and the object, owning its result, goes to the caller.
// A cancelled dialog aborts silently; a document without data set raises
// "[" + title + "] 无可用数据.".
std::unique_ptr<TParseQuery> OpenQueryDataSource(const QString& documentPath);

// Runs the document's lines, or opens them in the XML designer when editing or when
// the document is empty.
void RunOrEditDocument(const QByteArray& content, const QString& databaseName, const QString& documentPath, bool editMode,
                       const std::function<void(const QStringList&)>& run);

// The lines of a document's content (CR LF, LF or CR), as the repository loads them.
QStringList DocumentContentLines(const QByteArray& content);
