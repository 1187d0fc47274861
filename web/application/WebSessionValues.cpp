/*
 * Packs group names into one text and splits it again.
 */
#include "web/application/WebSessionValues.h"
#include <QRegularExpression>

QString UserGroupsText(const QStringList& groups)
{
    QString text;
    for (const QString& group : groups)
        text += group + QStringLiteral("\r\n");
    return text;
}

QStringList UserGroupList(const QString& groupsText)
{
    // CR LF stands first so that the pair counts as one break.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    return groupsText.split(lineEnd, Qt::SkipEmptyParts);
}
