#pragma once
#include "platform/data/Connection.h"
#include <QList>
#include <QStringList>
#include <optional>

struct TAliasInfo {
    QString Name;
    TConnectionParams Params;   // Driver and the driver's keys
    bool IsSQLBased() const;
};

// The alias registry: the INI file "Engine.ini" of the program folder, one section
// per alias with "Driver=" and the driver's keys (Path; Host, Port, Database; DSN or
// ConnectionString). Every change is saved to the file at once.
class TAliasRegistry {
public:
    TAliasRegistry();                                // the program folder's Engine.ini
    explicit TAliasRegistry(const QString& fileName);

    QStringList AliasNames() const;
    QList<TAliasInfo> Aliases() const;
    std::optional<TAliasInfo> Find(const QString& name) const;  // case-insensitive
    bool Exists(const QString& name) const { return Find(name).has_value(); }
    // Throws naming the alias when it is missing.
    QString DriverName(const QString& name) const;
    bool IsSQLBased(const QString& name) const;

    // Adds a new alias (throws when the name is taken or the driver unknown).
    void Add(const QString& name, const TConnectionParams& params);
    // A STANDARD alias on a folder.
    void AddStandardAlias(const QString& name, const QString& folder);
    // Replaces the keys of an existing alias.
    void Modify(const QString& name, const TConnectionParams& params);
    void Delete(const QString& name);

private:
    QString FFileName;
};
