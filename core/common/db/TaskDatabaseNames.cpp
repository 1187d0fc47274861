/*
 * Offers the engine's database names for choosing a task database and finds the configured one in
 * such a list.
 */
#include "core/common/db/TaskDatabaseNames.h"
#include "core/common/settings/OptionSet.h"
#include "core/common/settings/SettingsKeyTable.h"
#include "platform/data/Database.h"

QStringList TaskDatabaseNames()
{
    QStringList names;
    for (const QString& name : Session().DatabaseNames()) {
        if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
            continue;
        // Names that differ only in case count as one, and the first spelling met is kept.
        if (!names.contains(name, Qt::CaseInsensitive))
            names.append(name);
    }
    names.sort(Qt::CaseInsensitive);
    return names;
}

int IndexOfTaskDatabase(const QStringList& names)
{
    // Without a configured name there is no match, whatever the list holds.
    const QString current = ReadOptionString(Settings::TSK, QStringLiteral("StartDBName"), QString());
    if (current.isEmpty())
        return -1;
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(current, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
