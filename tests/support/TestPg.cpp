/*
 * Turns the key=value file of the test PostgreSQL server into connection settings and hands them
 * on in three forms: alias parameters, a section of a connection file, and an opened database
 * object. The three forms use the fields as they stand, so they are of use only on an object that
 * came from a successful read.
 */
#include "support/TestPg.h"
#include "platform/base/IniFile.h"
#include "platform/data/Database.h"
#include <QFile>
#include <QHash>

std::optional<TTestPg> TTestPg::Read(QString* why)
{
    const QString path = qEnvironmentVariable("QM_TEST_PG_ENV");
    QFile f(path);
    // An unset variable and a file that cannot be opened both end here; the message names the
    // variable in the first case and the path in the second.
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (why)
            *why = QStringLiteral("PostgreSQL test server not started (no %1); see the pg_start test output")
                       .arg(path.isEmpty() ? QStringLiteral("QM_TEST_PG_ENV") : path);
        return std::nullopt;
    }
    QHash<QString, QString> v;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        const int eq = line.indexOf(u'=');
        // Lines without '=' or with an empty key are dropped. The first '=' splits, so
        // PGPASSWORD=a=b gives the value a=b, and a repeated key keeps its last value.
        if (eq > 0)
            v.insert(line.left(eq), line.mid(eq + 1));
    }
    TTestPg pg;
    pg.Host = v.value(QStringLiteral("PGHOST"));
    pg.Port = v.value(QStringLiteral("PGPORT")).toInt();
    pg.User = v.value(QStringLiteral("PGUSER"));
    pg.Password = v.value(QStringLiteral("PGPASSWORD"));
    pg.Database = v.value(QStringLiteral("PGDATABASE"));
    pg.OdbcPgDsn = v.value(QStringLiteral("ODBC_DSN_PG"));
    pg.OdbcSqliteDsn = v.value(QStringLiteral("ODBC_DSN_SQLITE"));
    pg.OdbcSqliteFile = v.value(QStringLiteral("ODBC_SQLITE_FILE"));
    // toInt() gives 0 for missing or non-numeric text, so a bad port counts as incomplete. The
    // other fields may be empty without a refusal.
    if (pg.Host.isEmpty() || pg.Port == 0) {
        if (why)
            *why = QStringLiteral("%1 is incomplete").arg(path);
        return std::nullopt;
    }
    return pg;
}

TConnectionParams TTestPg::AliasParams(const QString& database) const
{
    TConnectionParams p;
    p.Driver = QStringLiteral("POSTGRESQL");
    p.Set(QStringLiteral("Host"), Host);
    p.Set(QStringLiteral("Port"), QString::number(Port));
    p.Set(QStringLiteral("Database"), database.isEmpty() ? Database : database);
    return p;
}

void TTestPg::WriteDbExpressConnection(const QString& file, const QString& name, const QString& database) const
{
    TIniFile connections(file);
    connections.WriteString(name, QStringLiteral("DriverName"), QStringLiteral("PostgreSQL"));
    connections.WriteString(name, QStringLiteral("HostName"), Host);
    connections.WriteString(name, QStringLiteral("Port"), QString::number(Port));
    connections.WriteString(name, QStringLiteral("Database"), database.isEmpty() ? Database : database);
}

TDatabase* TTestPg::OpenDatabase(const QString& alias, QObject* owner) const
{
    auto* db = new TDatabase(owner);
    db->SetDatabaseName(alias);
    db->SetParamValue(QStringLiteral("user name"), User);
    db->SetParamValue(QStringLiteral("Password"), Password);
    db->Open();
    return db;
}
