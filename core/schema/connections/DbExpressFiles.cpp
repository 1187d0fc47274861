#include "core/schema/connections/DbExpressFiles.h"
#include "core/common/constants/SharedConstants.h"
#include "platform/base/IniFile.h"

#include <algorithm>

QStringList InstalledDbExpressDrivers(const TIniFile& driverFile)
{
    return driverFile.ReadSection(QStringLiteral("Installed Drivers"));
}

QStringList DbExpressConnectionNames(const TIniFile& connectionFile, const QString& driverName)
{
    QStringList names;
    for (const QString& section : connectionFile.ReadSections()) {
        if (driverName.isEmpty()
            || connectionFile.ReadString(section, SDbxDriverName).compare(driverName, Qt::CaseInsensitive) == 0)
            names << section;
    }
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

TKeyValues SectionValues(const TIniFile& file, const QString& section)
{
    TKeyValues values;
    for (const QString& key : file.ReadSection(section))
        values.append({key, file.ReadString(section, key)});
    return values;
}

std::optional<QStringList> DbExpressPickList(const TIniFile& driverFile, const QString& key)
{
    if (key.isEmpty() || !driverFile.SectionExists(key))
        return std::nullopt;
    return driverFile.ReadSection(key);
}

void CreateDbExpressConnection(TIniFile& connectionFile, const TIniFile& driverFile, const QString& connectionName,
                               const QString& driverName)
{
    connectionFile.WriteString(connectionName, SDbxDriverName, driverName);
    for (const auto& [key, value] : SectionValues(driverFile, driverName)) {
        if (key == SDbxGetDriverFunc || key == SDbxLibraryName || key == SDbxVendorLib)
            continue;
        connectionFile.WriteString(connectionName, key, value);
    }
}
