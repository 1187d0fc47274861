#pragma once
#include "platform/data/Connection.h"

class QObject;
class TDatabase;

#include <QString>
#include <optional>

// The throw-away PostgreSQL server and ODBC set-up the test fixture started, read
// from the file QM_TEST_PG_ENV names.
struct TTestPg {
    QString Host;
    int Port = 0;
    QString User;
    QString Password;
    QString Database;
    QString OdbcPgDsn;      // a DSN on the PostgreSQL Unicode driver
    QString OdbcSqliteDsn;  // a DSN on the SQLite3 driver, over OdbcSqliteFile
    QString OdbcSqliteFile;

    // The alias parameters of a POSTGRESQL alias on this server; the fixture's own
    // database when none is named. The login is not part of them.
    TConnectionParams AliasParams(const QString& database = QString()) const;
    // Writes the section `name` of a dbExpress connection file for this server (the
    // fixture's own database when none is named). The login is not part of it.
    void WriteDbExpressConnection(const QString& file, const QString& name, const QString& database = QString()) const;
    // A database object on the alias, owned by `owner`, opened with this server's login
    // (a file alias takes no login and ignores it).
    TDatabase* OpenDatabase(const QString& alias, QObject* owner) const;

    // Nothing (and the reason in `why`) when the fixture did not start.
    static std::optional<TTestPg> Read(QString* why = nullptr);
};

// Fails the current test with the fixture's reason when PostgreSQL is not there.
#define QM_REQUIRE_PG(var)                                        \
    QString var##Why;                                             \
    const auto var##Opt = TTestPg::Read(&var##Why);               \
    if (!var##Opt)                                                \
        QFAIL(qPrintable(var##Why));                              \
    const TTestPg& var = *var##Opt
