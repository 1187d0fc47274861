/*
 * Keeps database aliases as sections of an INI file and answers lookups from a cache that the
 * whole process shares. Aliases() compares the file's present stamp with the cached one and parses
 * the file again only when they differ; the other lookups are built on it. Changes open the INI
 * file directly and leave the cache alone, so it is the new stamp that makes the next lookup read
 * again. CacheLock guards the cache map, while parsing happens outside it.
 */
#include "platform/data/AliasRegistry.h"
#include "platform/base/Exception.h"
#include "platform/base/IniFile.h"
#include "platform/base/ProgramFolder.h"

#include <QFile>
#include <QHash>
#include <mutex>
#include <sys/stat.h>

namespace {
const QString DriverKey = QStringLiteral("Driver");

// Gives the name as the file spells it, so that a change asked for "SALES" lands in an existing
// section "Sales" and doesn't start a second one. An empty result means no such section.
QString SectionOf(const TIniFile& ini, const QString& name)
{
    for (const QString& s : ini.ReadSections())
        if (s.compare(name, Qt::CaseInsensitive) == 0)
            return s;
    return QString();
}

// The alias as one section, written with one write of the file: a process that
// reads it meanwhile sees the alias whole or not at all.
void WriteAlias(TIniFile& ini, const QString& name, const TConnectionParams& params)
{
    EngineOfDriver(params.Driver);  // refuses an unknown driver before anything is written
    // Keys keep the spelling the drivers document.
    static const QStringList known = {QStringLiteral("Path"), QStringLiteral("Host"), QStringLiteral("Port"),
                                      QStringLiteral("Database"), QStringLiteral("User Name"), QStringLiteral("DSN"),
                                      QStringLiteral("ConnectionString")};
    // The driver leads the section and is normalised: " standard " is written as "STANDARD".
    QList<std::pair<QString, QString>> values{{DriverKey, params.Driver.trimmed().toUpper()}};
    for (auto it = params.Keys.begin(); it != params.Keys.end(); ++it) {
        // Already first in the list; taking it again would write the driver twice.
        if (it.key() == u"DRIVER")
            continue;
        // A key such as "USER NAME" is written as "User Name"; one outside the list keeps its own
        // spelling.
        QString key = it.key();
        for (const QString& k : known)
            if (k.compare(key, Qt::CaseInsensitive) == 0)
                key = k;
        values.append({key, it.value()});
    }
    ini.WriteSection(name, values);
}
// What identifies one version of the file: every write puts a new file in place,
// so a changed file has another inode, size or time.
struct TFileStamp {
    bool Exists = false;
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    timespec Modified{};
    timespec Changed{};
    // timespec is a plain C struct without ==, so its fields are compared one by one. Nanoseconds
    // tell apart two writes within the same second.
    bool operator==(const TFileStamp& o) const
    {
        return Exists == o.Exists && Device == o.Device && Inode == o.Inode && Size == o.Size
            && Modified.tv_sec == o.Modified.tv_sec && Modified.tv_nsec == o.Modified.tv_nsec
            && Changed.tv_sec == o.Changed.tv_sec && Changed.tv_nsec == o.Changed.tv_nsec;
    }
};

TFileStamp StampOf(const QString& fileName)
{
    TFileStamp stamp;
    struct stat st;
    // Any failure of stat gives the default stamp. Two such stamps are equal, so the result for a
    // missing file is cached as well, until the file appears.
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0)
        return stamp;
    stamp.Exists = true;
    stamp.Device = st.st_dev;
    stamp.Inode = st.st_ino;
    stamp.Size = st.st_size;
    stamp.Modified = st.st_mtim;
    // The change time moves even when a tool that copies or restores files sets the modification
    // time back.
    stamp.Changed = st.st_ctim;
    return stamp;
}

// The aliases of each registry file as last read, shared by every registry object of
// the process: the file is read again only when its stamp changed.
struct TCachedFile {
    TFileStamp Stamp;
    QList<TAliasInfo> Aliases;
};

std::mutex CacheLock;
// Call it with CacheLock held, and use its iterators only while holding it. The key is the path as
// given, so two spellings of one path have separate entries.
QHash<QString, TCachedFile>& Cache()
{
    static QHash<QString, TCachedFile> cache;
    return cache;
}

QList<TAliasInfo> ReadAliases(const QString& fileName)
{
    const TIniFile ini(fileName);
    QList<TAliasInfo> aliases;
    for (const QString& section : ini.ReadSections()) {
        TAliasInfo info;
        info.Name = section;
        for (const QString& key : ini.ReadSection(section)) {
            const QString value = ini.ReadString(section, key);
            // The driver goes to its own member and the other keys to Set. A section without this
            // key keeps the driver's default value.
            if (key.compare(DriverKey, Qt::CaseInsensitive) == 0)
                info.Params.Driver = value;
            else
                info.Params.Set(key, value);
        }
        aliases << info;
    }
    return aliases;
}
} // namespace

bool TAliasInfo::IsSQLBased() const
{
    return EngineOfDriver(Params.Driver) != TEngineKind::Standard;
}

TAliasRegistry::TAliasRegistry()
    : FFileName(ProgramFile(QStringLiteral("Engine.ini")))
{
}

TAliasRegistry::TAliasRegistry(const QString& fileName)
    : FFileName(fileName)
{
}

QList<TAliasInfo> TAliasRegistry::Aliases() const
{
    // The stamp is taken before the read. If the file is replaced in between, newer aliases are
    // stored under the older stamp and the next call reads again; the other order could keep old
    // aliases under the new stamp.
    const TFileStamp stamp = StampOf(FFileName);
    {
        const std::lock_guard lock(CacheLock);
        const auto it = Cache().constFind(FFileName);
        if (it != Cache().constEnd() && it->Stamp == stamp)
            return it->Aliases;
    }
    // Read outside the lock; a file replaced meanwhile has another stamp next time.
    QList<TAliasInfo> aliases = ReadAliases(FFileName);
    const std::lock_guard lock(CacheLock);
    // Two threads may both have parsed the file; the later insert replaces the earlier, and an
    // entry with an outdated stamp fails the next comparison.
    Cache().insert(FFileName, {stamp, aliases});
    return aliases;
}

QStringList TAliasRegistry::AliasNames() const
{
    QStringList names;
    for (const TAliasInfo& a : Aliases())
        names << a.Name;
    return names;
}

std::optional<TAliasInfo> TAliasRegistry::Find(const QString& name) const
{
    for (const TAliasInfo& a : Aliases())
        if (a.Name.compare(name, Qt::CaseInsensitive) == 0)
            return a;
    return std::nullopt;
}

QString TAliasRegistry::DriverName(const QString& name) const
{
    const auto a = Find(name);
    if (!a)
        throw Exception(QStringLiteral("数据库别名 [%1] 不存在.").arg(name));
    // Upper case whatever the file holds, so a hand-written "standard" comes back as "STANDARD".
    return a->Params.Driver.toUpper();
}

bool TAliasRegistry::IsSQLBased(const QString& name) const
{
    // A missing alias throws from DriverName before the engine is looked up.
    return EngineOfDriver(DriverName(name)) != TEngineKind::Standard;
}

void TAliasRegistry::Add(const QString& name, const TConnectionParams& params)
{
    if (name.trimmed().isEmpty())
        throw Exception(QStringLiteral("别名不能为空."));
    if (Exists(name))
        throw Exception(QStringLiteral("数据库别名 [%1] 已经存在.").arg(name));
    TIniFile ini(FFileName);
    WriteAlias(ini, name.trimmed(), params);
}

void TAliasRegistry::AddStandardAlias(const QString& name, const QString& folder)
{
    TConnectionParams p;
    p.Driver = QStringLiteral("STANDARD");
    p.Set(QStringLiteral("Path"), folder);
    Add(name, p);
}

void TAliasRegistry::Modify(const QString& name, const TConnectionParams& params)
{
    TIniFile ini(FFileName);
    // Read from the file itself, not from the cache, since the section's exact spelling is needed
    // for the write.
    const QString section = SectionOf(ini, name);
    if (section.isEmpty())
        throw Exception(QStringLiteral("数据库别名 [%1] 不存在.").arg(name));
    WriteAlias(ini, section, params);
}

void TAliasRegistry::Delete(const QString& name)
{
    TIniFile ini(FFileName);
    const QString section = SectionOf(ini, name);
    if (section.isEmpty())
        throw Exception(QStringLiteral("数据库别名 [%1] 不存在.").arg(name));
    ini.EraseSection(section);
}
