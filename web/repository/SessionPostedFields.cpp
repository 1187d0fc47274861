#include "web/repository/SessionPostedFields.h"
#include "web/application/WebSessionValues.h"
#include "platform/web/WebRequest.h"
#include "platform/web/WebSession.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QHash>
#include <QSet>
#include <algorithm>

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
    // The lines of each name, names in the order of their first line.
    struct TNameLines {
        QStringList Lines;
        qsizetype Bytes = 0;
        qsizetype Last = 0;  // where its last line stands
    };
    const auto group = [](const QStringList& source, QStringList& order, QHash<QString, TNameLines>& groups) {
        for (qsizetype i = 0; i < source.size(); ++i) {
            const QString& line = source.at(i);
            const QString name = NamePart(line);
            auto it = groups.find(name);
            if (it == groups.end()) {
                order << name;
                it = groups.insert(name, {});
            }
            it->Lines << line;
            it->Bytes += line.toUtf8().size();
            it->Last = i;
        }
    };
    qsizetype linesLeft = SessionFieldsMaxLines;
    qsizetype bytesLeft = SessionFieldsMaxBytes;
    const auto take = [&](const TNameLines& name) {
        if (name.Lines.size() > linesLeft || name.Bytes > bytesLeft)
            return false;
        linesLeft -= name.Lines.size();
        bytesLeft -= name.Bytes;
        return true;
    };

    const QSet<QString> secrets(secretNames.cbegin(), secretNames.cend());
    QStringList postedOrder;
    QHash<QString, TNameLines> postedGroups;
    group(posted, postedOrder, postedGroups);
    QSet<QString> keptPosted;
    for (const QString& name : postedOrder)
        if (!secrets.contains(name) && take(postedGroups[name]))
            keptPosted.insert(name);

    // Every line of a posted name goes, whether its new lines were kept or not.
    lines.removeIf([&](const QString& line) {
        const QString name = NamePart(line);
        return postedGroups.contains(name) || secrets.contains(name);
    });
    QStringList earlierOrder;
    QHash<QString, TNameLines> earlierGroups;
    group(lines, earlierOrder, earlierGroups);
    // A name's newest line places it: the last merged name is the newest.
    std::sort(earlierOrder.begin(), earlierOrder.end(),
              [&](const QString& a, const QString& b) { return earlierGroups[a].Last > earlierGroups[b].Last; });
    QSet<QString> keptEarlier;
    for (const QString& name : earlierOrder) {
        if (!take(earlierGroups[name]))
            break;
        keptEarlier.insert(name);
    }

    lines.removeIf([&](const QString& line) { return !keptEarlier.contains(NamePart(line)); });
    for (const QString& line : posted)
        if (keptPosted.contains(NamePart(line)))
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
