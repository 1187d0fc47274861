/*
 * Reads and edits INI files that the caller owns. Lookups are plain section and key reads, while
 * the functions that create, change or delete a connection each end with StoreClearPasswords, so
 * one edit also converts clear passwords in other sections. StoredValue decides for every value
 * written here whether it is scrambled, and DbExpressPassword is the way back to plain text.
 */
#include "core/schema/connections/DbExpressFiles.h"
#include "core/schema/connections/SecretMask.h"
#include "core/common/Scrambler.h"
#include "core/common/constants/SharedConstants.h"
#include "platform/base/IniFile.h"

#include <algorithm>

namespace {

// A value already in the stored form passes unchanged, so repeated writes do not scramble it
// twice.
QString StoredValue(const QString& key, const QString& value)
{
    return IsSecretKey(key) && IsClearStoredPassword(value) ? ScrambleToStored(value, ScramblerKeySetting()) : value;
}

// What an older version left in the clear goes into the stored form with the next
// write, so the file holds no clear password once the editor has saved to it.
void StoreClearPasswords(TIniFile& connectionFile)
{
    // Only keys that exist are overwritten, so the sections and keys being walked stay the same
    // during the writes.
    for (const QString& section : connectionFile.ReadSections())
        for (const QString& key : connectionFile.ReadSection(section))
            if (IsSecretKey(key))
                if (const QString value = connectionFile.ReadString(section, key); IsClearStoredPassword(value))
                    connectionFile.WriteString(section, key, StoredValue(key, value));
}

}  // namespace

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
    // The stable sort keeps names that differ only in case, such as "Ora" and "ORA", in file
    // order.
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
    // A section that exists but has no keys gives an empty list, which callers can tell from
    // nullopt.
    if (key.isEmpty() || !driverFile.SectionExists(key))
        return std::nullopt;
    return driverFile.ReadSection(key);
}

void CreateDbExpressConnection(TIniFile& connectionFile, const TIniFile& driverFile, const QString& connectionName,
                               const QString& driverName)
{
    // A driver without a section of its own yields no defaults, and a new connection then holds
    // this key alone.
    connectionFile.WriteString(connectionName, SDbxDriverName, driverName);
    for (const auto& [key, value] : SectionValues(driverFile, driverName)) {
        if (key == SDbxGetDriverFunc || key == SDbxLibraryName || key == SDbxVendorLib)
            continue;
        // Defaults pass through StoredValue too, so a clear password among the driver's defaults
        // reaches the connection file scrambled.
        connectionFile.WriteString(connectionName, key, StoredValue(key, value));
    }
    StoreClearPasswords(connectionFile);
}

QString WriteDbExpressValue(TIniFile& connectionFile, const QString& connectionName, const QString& key,
                            const QString& value)
{
    const QString stored = StoredValue(key, value);
    connectionFile.WriteString(connectionName, key, stored);
    StoreClearPasswords(connectionFile);
    return stored;
}

void DeleteDbExpressConnection(TIniFile& connectionFile, const QString& connectionName)
{
    // Erasing first spares the conversion of passwords in a section that is going away.
    connectionFile.EraseSection(connectionName);
    StoreClearPasswords(connectionFile);
}

QString DbExpressPassword(const TIniFile& connectionFile, const QString& connectionName)
{
    return PlainOfStoredPassword(connectionFile.ReadString(connectionName, SParamPassword));
}
