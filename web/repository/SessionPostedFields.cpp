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

QStringList MergePostedFields(QStringList lines, const QStringList& posted)
{
    QSet<QString> names;
    for (const QString& line : posted)
        names.insert(NamePart(line));
    lines.removeIf([&](const QString& line) { return names.contains(NamePart(line)); });
    return lines << posted;
}

void SavePostedFieldsToSession(const TWebRequest& request, TWebSession& session)
{
    const QStringList posted = RequestPostedFields(request);
    if (posted.isEmpty())
        return;
    const QStringList lines = MergePostedFields(SessionPostedFields(session), posted);
    session.SetValue(ContentFieldsValue,
                     QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(lines)).toJson(QJsonDocument::Compact)));
}
