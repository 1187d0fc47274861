#include "core/common/db/UserDatabases.h"
#include "core/common/db/TempFiles.h"
#include "platform/data/Database.h"
#include "platform/base/Exception.h"

#include <QDir>

QStringList UserDatabaseNames()
{
    QStringList own{QDir::cleanPath(GetAppDir() + QStringLiteral("SysData"))};
    try {
        own << QDir::cleanPath(GetTempDir());
    } catch (const Exception&) {
        // No temporary folder of the program's own: no work table is open there.
    }
    QStringList names = Session().DatabaseNames();
    names.removeIf([&](const QString& n) { return own.contains(QDir::cleanPath(n)); });
    return names;
}
