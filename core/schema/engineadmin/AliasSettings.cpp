/*
 * Checks, strips and tries out the settings of a database alias, reporting each refusal by
 * throwing Exception. The functions share no state: the name check works on the list passed in,
 * the storing step returns a stripped copy, and the test opens a short-lived connection from the
 * parameters it is given. The test runs the parameter check first, so its file checks can rely on
 * a path that is not blank.
 */
#include "core/schema/engineadmin/AliasSettings.h"
#include "core/schema/connections/SecretAttributes.h"
#include "core/common/UserUtil.h"
#include "platform/base/Exception.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A connection that exists only to be opened once.
class TAliasProbe : public TCustomConnection {
public:
    explicit TAliasProbe(QString name) : FName(std::move(name)) {}
    QString DisplayName() const override { return FName; }
    // Takes the settings as arguments, so an alias can be tried before it is stored; an engine
    // failure passes to the caller as an exception.
    void Probe(const TConnectionParams& params, const QString& user, const QString& password)
    {
        OpenEngine(params, user, password);
    }

private:
    QString FName;
};

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

void CheckAliasName(const QString& name, const QStringList& existing, const QString& other)
{
    if (name.trimmed().isEmpty())
        throw Exception(QStringLiteral("别名不能为空."));
    if (name != name.trimmed())
        throw Exception(QStringLiteral("别名 [%1] 的前后不能有空格.").arg(name));
    CheckItemName(name);
    for (const QChar c : name) {
        if (c == u'[' || c == u']' || c == u'=' || c == u';' || c == u'#')
            throw Exception(QStringLiteral("别名 [%1] 不能含有字符 [%2].").arg(name, QString(c)));
    }
    for (const QString& taken : existing) {
        // Names clash regardless of case, but an alias never clashes with itself. Renaming "Sales"
        // to "SALES" passes because the entry found equals `other`; with `other` empty the same
        // name is refused.
        if (taken.compare(name, Qt::CaseInsensitive) == 0 && taken.compare(other, Qt::CaseInsensitive) != 0)
            throw Exception(QStringLiteral("数据库别名 [%1] 已经存在.").arg(taken));
    }
}

TConnectionParams StorableAliasParams(const TConnectionParams& params, bool* dropped)
{
    TConnectionParams out = params;
    // The key is removed even when its value is empty, but only a value that was not empty counts
    // as dropped.
    bool secret = !out.Keys.take(QStringLiteral("PASSWORD")).isEmpty();
    const QString text = out.Value(QStringLiteral("ConnectionString"));
    if (const QString kept = WithoutSecrets(text); kept != text) {
        secret = true;
        out.Set(QStringLiteral("ConnectionString"), kept);
    }
    if (dropped)
        *dropped = secret;
    return out;
}

void CheckAliasParams(const TConnectionParams& params)
{
    // Blank values count as missing. The switch has no default, so a new engine kind needs its own
    // case here or it passes unchecked.
    switch (EngineOfDriver(params.Driver)) {
    case TEngineKind::Standard:
        if (params.Value(QStringLiteral("Path")).trimmed().isEmpty())
            throw Exception(QStringLiteral("请指定本地表所在的目录."));
        return;
    case TEngineKind::Sqlite:
        if (params.Value(QStringLiteral("Path")).trimmed().isEmpty())
            throw Exception(QStringLiteral("请指定SQLite数据库文件."));
        return;
    case TEngineKind::Postgres:
        if (params.Value(QStringLiteral("Database")).trimmed().isEmpty())
            throw Exception(QStringLiteral("请指定PostgreSQL数据库名."));
        return;
    case TEngineKind::Odbc:
        // Either one is enough; only both blank is refused.
        if (params.Value(QStringLiteral("DSN")).trimmed().isEmpty()
            && params.Value(QStringLiteral("ConnectionString")).trimmed().isEmpty())
            throw Exception(QStringLiteral("请指定ODBC数据源或者连接字符串."));
        return;
    case TEngineKind::Plugin:
        return;
    }
}

void TestAliasParams(const QString& name, const TConnectionParams& params, const QString& user,
                     const QString& password)
{
    CheckAliasParams(params);
    const QString path = params.Value(QStringLiteral("Path"));
    switch (EngineOfDriver(params.Driver)) {
    case TEngineKind::Standard:
        if (!QFileInfo(path).isDir())
            throw Exception(QStringLiteral("目录 [%1] 不存在.").arg(Native(path)));
        if (!QFileInfo(path).isReadable())
            throw Exception(QStringLiteral("目录 [%1] 不能读取.").arg(Native(path)));
        // A folder is settled by these file checks alone; no engine is opened for it.
        return;
    case TEngineKind::Sqlite:
        if (!QFileInfo(path).isFile())
            throw Exception(QStringLiteral("数据库文件 [%1] 不存在,第一次打开时将新建它.").arg(Native(path)));
        break;
    default:
        break;
    }
    TAliasProbe probe(name);
    probe.Probe(params, user, password);
    probe.Close();
}
