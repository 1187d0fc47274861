#include "platform/data/AliasRegistry.h"
#include "platform/ui/Exception.h"
#include "platform/ui/IniFile.h"
#include "platform/ui/ProgramFolder.h"

namespace {
const QString DriverKey = QStringLiteral("Driver");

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
    QList<std::pair<QString, QString>> values{{DriverKey, params.Driver.trimmed().toUpper()}};
    for (auto it = params.Keys.begin(); it != params.Keys.end(); ++it) {
        if (it.key() == u"DRIVER")
            continue;
        QString key = it.key();
        for (const QString& k : known)
            if (k.compare(key, Qt::CaseInsensitive) == 0)
                key = k;
        values.append({key, it.value()});
    }
    ini.WriteSection(name, values);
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

QStringList TAliasRegistry::AliasNames() const
{
    return TIniFile(FFileName).ReadSections();
}

QList<TAliasInfo> TAliasRegistry::Aliases() const
{
    QList<TAliasInfo> out;
    for (const QString& name : AliasNames())
        if (auto a = Find(name))
            out << *a;
    return out;
}

std::optional<TAliasInfo> TAliasRegistry::Find(const QString& name) const
{
    TIniFile ini(FFileName);
    const QString section = SectionOf(ini, name);
    if (section.isEmpty())
        return std::nullopt;
    TAliasInfo info;
    info.Name = section;
    for (const QString& key : ini.ReadSection(section)) {
        const QString value = ini.ReadString(section, key);
        if (key.compare(DriverKey, Qt::CaseInsensitive) == 0)
            info.Params.Driver = value;
        else
            info.Params.Set(key, value);
    }
    return info;
}

QString TAliasRegistry::DriverName(const QString& name) const
{
    const auto a = Find(name);
    if (!a)
        throw Exception(QStringLiteral("数据库别名 [%1] 不存在.").arg(name));
    return a->Params.Driver.toUpper();
}

bool TAliasRegistry::IsSQLBased(const QString& name) const
{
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
