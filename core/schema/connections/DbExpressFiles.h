#pragma once
#include <QList>
#include <QPair>
#include <QStringList>
#include <optional>

class TIniFile;

// The dbExpress driver file and connection file as the connection editor reads and
// writes them. In the driver file each installed driver (listed under
// [Installed Drivers]) has a section of its default keys, and a section named after
// a key lists that key's possible values as its keys. In the connection file each
// connection is a section holding "DriverName" and the driver's keys.
//
// A password ("Password", "PWD") goes into the connection file only in the stored
// form of the program's scrambler ("QMS1:..."), never in the clear. A file an older
// version wrote with clear passwords still reads; every write of the editor rewrites
// those in the stored form.

using TKeyValues = QList<QPair<QString, QString>>;

QStringList InstalledDbExpressDrivers(const TIniFile& driverFile);

// The connections, sorted by name without regard to case: all of them for an empty
// driver name, else those whose "DriverName" equals it without regard to case.
QStringList DbExpressConnectionNames(const TIniFile& connectionFile, const QString& driverName);

// The keys and values of a section in file order; empty when it is missing.
TKeyValues SectionValues(const TIniFile& file, const QString& section);

// The possible values of a key: the key names of the driver file's section of that
// name; nothing when there is no such section.
std::optional<QStringList> DbExpressPickList(const TIniFile& driverFile, const QString& key);

// Writes "DriverName" and the driver's default keys, in the driver file's order,
// into the connection's section; the keys that say where the driver lives
// (GetDriverFunc, LibraryName, VendorLib) stay in the driver file only. An existing
// section of that name receives these keys over its own.
void CreateDbExpressConnection(TIniFile& connectionFile, const TIniFile& driverFile, const QString& connectionName,
                               const QString& driverName);

// Writes one value of a connection (a password in the stored form) and returns the
// text written.
QString WriteDbExpressValue(TIniFile& connectionFile, const QString& connectionName, const QString& key,
                            const QString& value);

// Erases a connection's section.
void DeleteDbExpressConnection(TIniFile& connectionFile, const QString& connectionName);

// The password stored for a connection, in plain; empty when none is stored. Raises
// Exception when it was stored under another scrambler key.
QString DbExpressPassword(const TIniFile& connectionFile, const QString& connectionName);
