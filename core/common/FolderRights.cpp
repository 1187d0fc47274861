/*
 * Converts folder rights between their one-line text and name lists, and tests a user against
 * them. Writing checks each name first, because a separator inside a name would read back as a
 * different set of rights.
 */
#include "core/common/FolderRights.h"
#include "core/common/constants/SharedConstants.h"
#include "platform/base/Exception.h"
#include "platform/base/Format.h"

namespace {

QStringList RightsNames(QStringView text)
{
    QStringList names;
    for (QStringView piece : text.split(u','))
        if (!piece.isEmpty())
            names << piece.toString();
    return names;
}

bool NamesOne(const QStringList& names, const QString& wanted)
{
    // A user without a role passes an empty text here, which must not count as a match.
    if (wanted.isEmpty())
        return false;
    for (const QString& name : names)
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString JoinedNames(const QStringList& names)
{
    for (const QString& name : names)
        CheckRightsName(name);
    return names.join(u',');
}

}  // namespace

TFolderRights ReadFolderRights(const QString& text)
{
    // Only the first bar separates: "a,b|c" gives groups a and b and role c. A text "a" reads as
    // group and role alike, so it is written back as "a|a".
    const qsizetype bar = text.indexOf(u'|');
    if (bar < 0) {
        const QStringList names = RightsNames(text);
        return {names, names};
    }
    return {RightsNames(QStringView(text).left(bar)), RightsNames(QStringView(text).mid(bar + 1))};
}

QString WriteFolderRights(const TFolderRights& rights)
{
    return JoinedNames(rights.Groups) + u'|' + JoinedNames(rights.Roles);
}

bool FolderRightsGrant(const TFolderRights& rights, const QStringList& userGroups, const QString& role)
{
    for (const QString& group : userGroups)
        if (NamesOne(rights.Groups, group))
            return true;
    return NamesOne(rights.Roles, role);
}

void CheckRightsName(const QString& name)
{
    for (const QChar c : name)
        if (c == u',' || c == u'|' || c.category() == QChar::Other_Control)
            throw Exception(Format(SInvalidName, name));
}
