#include "core/query/ResultDatabase.h"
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
