#include "web/repository/SessionPostedFields.h"
#include "web/application/WebSessionValues.h"
#include "platform/web/WebRequest.h"
#include "platform/web/WebSession.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace {

QString NamePart(const QString& line)
{
    return line.section(u'=', 0, 0);
}

} // namespace

QStringList RequestPostedFields(const TWebRequest& request)
{
    QStringList lines;
    for (const auto& [name, value] : request.ContentFields.Items())
        lines << name + u'=' + value;
    return lines;
}

QStringList SessionPostedFields(const TWebSession& session)
{
    // One text in the session: a JSON array of the lines, so no value can break
    // the list apart.
    QStringList lines;
    const QJsonArray array = QJsonDocument::fromJson(session.Value(ContentFieldsValue).toUtf8()).array();
    for (const QJsonValue& line : array)
        lines << line.toString();
    return lines;
}

QStringList MergePostedFields(QStringList lines, const QStringList& posted, const QStringList& secretNames)
{
    QSet<QString> names;
    for (const QString& line : posted)
        names.insert(NamePart(line));
    const QSet<QString> secrets(secretNames.cbegin(), secretNames.cend());
    lines.removeIf([&](const QString& line) { return names.contains(NamePart(line)) || secrets.contains(NamePart(line)); });
    for (const QString& line : posted)
        if (!secrets.contains(NamePart(line)))
            lines << line;
    return lines;
}

void SavePostedFieldsToSession(const TWebRequest& request, TWebSession& session)
{
    const QStringList posted = RequestPostedFields(request);
    if (posted.isEmpty())
        return;
    // The form pages name their password boxes in the session.
    QStringList secretNames;
    for (const QJsonValue& name : QJsonDocument::fromJson(session.Value(PasswordFieldsValue).toUtf8()).array())
        secretNames << name.toString();
    const QStringList lines = MergePostedFields(SessionPostedFields(session), posted, secretNames);
    session.SetValue(ContentFieldsValue,
                     QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(lines)).toJson(QJsonDocument::Compact)));
}
