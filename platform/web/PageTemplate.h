#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

// A page template: HTML with transparent tags ("<#Name ...>", each replaced by the
// page's body) and server-side script: "<% statements %>" and "<%= expression %>"
// (written HTML-escaped). Script runs on QJSEngine with a small object model:
// Application.Title, Page.Name, Page.Title, Pages (the published pages: Name, Title,
// HREF), EndUser.LoggedIn, EndUser.DisplayName, Response.Write (as it stands) and
// Response.WriteHtml (escaped).
struct TTemplateChunk {
    enum TKind { Html, Statements, Expression };
    TKind Kind = Html;
    QString Text;
};

class TPageTemplate {
public:
    explicit TPageTemplate(const QString& text);
    const QList<TTemplateChunk>& Chunks() const { return FChunks; }
    bool HasScript() const { return FHasScript; }
    // The template as one JavaScript function of the object model; text chunks are
    // written by number (Response.Literal), so no template text is ever parsed as
    // script.
    QString ScriptSource() const;

private:
    QList<TTemplateChunk> FChunks;
    bool FHasScript = false;
};

// Appends text with every transparent tag replaced by what body() gives.
void AppendWithTags(QString& out, const QString& text, const std::function<QString()>& body);

// "<", ">", "&" and the quotes as entities.
QString EscapeHtml(const QString& text);
