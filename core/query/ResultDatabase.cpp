#include "core/query/ResultDatabase.h"
#include "platform/data/GbkCollation.h"
#include <atomic>

namespace {

// Angle brackets keep the name apart from aliases and folder paths.
QString FreshResultDatabaseName()
{
    static std::atomic<quint64> counter{0};
    return QStringLiteral("<结果%1>").arg(++counter);
}

}

TResultDatabase::TResultDatabase()
{
    // The engine sorts its results by Chinese order: the collation must be there
    // before this connection opens (it is given to connections as they open).
    RegisterGbkCollation();
    SetDatabaseName(FreshResultDatabaseName());
    SetDriverName(QStringLiteral("SQLITE"));
    // An empty file name makes SQLite's temporary database.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), NewConnectionName(QStringLiteral("result")));
    db.setDatabaseName(QString());
    SetEngine(TEngineKind::Sqlite);
    OpenOnDriver(db, QString(), QString());
    Session().Register(this);
}

TResultDatabase::~TResultDatabase() = default;
