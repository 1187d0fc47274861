#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TWebContext;
class TWebRequestUploads;

// The stored documents the query page hands to a runner of its own kind instead of
// showing or sending them: form pages, query runs and charts.
enum class TWebDocumentKind { Form, Query, Chart };

// One run of a stored document, made by the query page for one request. The
// document's folder rights are checked before a runner sees it; documents the
// runner loads itself by path (a chart's query sources, a query's dialog form)
// follow their author and are loaded without a check.
struct TWebDocumentRun {
    TWebContext& Context;       // the request, its response and its session
    TWebDocumentKind Kind;
    QString FileName;           // as stored, with its extension: "Report.qry"
    QString RepositoryPath;     // the document's path in the served database
    qint64 Id1 = 0;             // the stored file's identity
    qint64 Id2 = 0;
    QByteArray Content;         // the stored bytes
    QString Text;               // the same as text, lines joined with CR LF
    // The request's posted form fields as name=value lines in posted order; empty
    // for a request that uploads files (a multipart post carries only its files).
    QStringList PostedFields;
    // The session's posted fields after this request's were merged in (the values a
    // form shown again restores), as name=value lines.
    QStringList SessionFields;
    // The files this request uploads: saved on first ask, deleted when the request
    // ends. Never parse their names back out of text.
    TWebRequestUploads& Uploads;
    // The page's body, as lines joined later with CR LF. A runner that answers with
    // something else (a picture, a workbook) sets Context.Response's content instead
    // and leaves the lines alone.
    QStringList& Lines;
};

// A runner raises an Exception with its Chinese message on failure; the query page
// shows the message as its error paragraph with a retry link.
using TWebDocumentRunner = std::function<void(TWebDocumentRun& run)>;

// Installs the runner of a kind, once at start-up, before requests are served (the
// worker threads read the table without a lock). An empty runner takes it out.
void InstallWebDocumentRunner(TWebDocumentKind kind, TWebDocumentRunner runner);

// Runs the document through the runner of its kind. Without an installed runner it
// raises the plain message that running such documents is not available yet.
void RunWebDocument(TWebDocumentRun& run);
