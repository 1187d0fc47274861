/*
 * Writes the page of a form document for one request and remembers in the session which of its
 * fields are passwords. The query fields and the document run become the form writer's input, the
 * page is built on a copy, and new password names are merged into the session before the copy
 * replaces the caller's lines. The installed runner makes a new statements object for each run.
 */
#include "web/forms/FormDocumentRunner.h"
#include "web/forms/FormStatements.h"
#include "web/forms/ParseFrm.h"
#include "web/forms/WebFormStatements.h"
#include "web/application/WebApplicationModule.h"
#include "web/application/WebConnection.h"
#include "web/application/WebSessionValues.h"
#include "web/repository/WebDocumentRunners.h"
#include "platform/web/WebContext.h"
#include "platform/web/WebRequest.h"
#include "platform/web/WebSession.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

std::optional<qint64> WholeNumberField(const QString& text)
{
    // "12" gives 12; empty text, "abc", "-3" and numbers beyond 64 bits give no value, so zero
    // stays distinct from a missing field.
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok && value >= 0 ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

TFormRequest FormRequestOf(const TWebDocumentRun& run)
{
    const TWebFields& query = run.Context.Request.QueryFields;
    TFormRequest request;
    request.Seek = query.Value(QStringLiteral("seek")) == u"1";
    request.FileNum = WholeNumberField(query.Value(QStringLiteral("filenum")));
    request.Id1 = run.Id1;
    request.Id2 = run.Id2;
    return request;
}

void WriteFormDocumentPage(TWebDocumentRun& run, const QStringList& formLines, QStringList& lines, bool append,
                           TFormStatements& statements)
{
    const TFormRequest request = FormRequestOf(run);
    TStringItems saved;
    for (const QString& line : run.SessionFields)
        saved.append({line, 0});
    TParseFrm frm(WebDatabaseAlias(), saved, request, WebScriptLibraryText(), statements);
    // Work goes on in a copy, so an exception while writing leaves the caller's lines as they
    // were.
    QStringList page = lines;
    frm.WriteFormPage(page, formLines, append);
    TWebSession& session = run.Context.Session;
    QStringList passwords;
    // An empty or unreadable session value parses to an empty array, so the list then starts from
    // nothing.
    for (const QJsonValue& name : QJsonDocument::fromJson(session.Value(PasswordFieldsValue).toUtf8()).array())
        passwords << name.toString();
    // Names are only added, so a grown count means something new: with pw1 known and pw1 and pw2
    // in the form, 1 becomes 2 and the session is written; otherwise it is left alone.
    const qsizetype known = passwords.size();
    for (const QString& name : frm.PasswordFields())
        if (!passwords.contains(name))
            passwords << name;
    if (passwords.size() != known)
        session.SetValue(PasswordFieldsValue, QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(passwords))
                                                                     .toJson(QJsonDocument::Compact)));
    lines = page;
}

void RunFormDocument(TWebDocumentRun& run, TFormStatements& statements)
{
    WriteFormDocumentPage(run, FormDocumentLines(run.Content), run.Lines, false, statements);
}

void InstallFormDocumentRunner()
{
    InstallWebDocumentRunner(TWebDocumentKind::Form, [](TWebDocumentRun& run) {
        TWebFormStatements statements(WebDatabaseAlias());
        RunFormDocument(run, statements);
    });
}
