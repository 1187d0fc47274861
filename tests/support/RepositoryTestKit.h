#pragma once
#include "support/DbTestKit.h"
#include "core/repository/store/RepositoryStore.h"

#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

inline const QString DiskC = QStringLiteral("虚拟磁盘(C)");

struct TOpenRepository;

// Databases of the engines the repository runs on, made for one test case: a SQLite
// file, a local table folder or a database of its own on the test PostgreSQL,
// reached by its own driver or through ODBC.
class TRepositoryTestDatabases {
public:
    TRepositoryTestDatabases();
    ~TRepositoryTestDatabases();
    // Adds the alias on the engine ("sqlite", "local", "pg", "odbc-pg"); a PostgreSQL alias
    // gets a saved login and the display name alias + "库".
    QString Make(const QString& engine, const QString& alias);
    TDbTestFolder& Folder() { return *FFolder; }
    // A database "DB" on the engine, its repository open in a store of its own.
    TOpenRepository& Open(const QString& engine);

private:
    std::unique_ptr<TDbTestFolder> FFolder;
    std::vector<std::unique_ptr<TOpenRepository>> FOpen;
    std::vector<std::unique_ptr<TPgScratchDatabase>> FScratch;
    std::optional<TTestPg> FPg;
};

// A program's store with the repository of a database open, and that database's
// disk C: auto& [store, repository, c] = open.
struct TOpenRepository {
    explicit TOpenRepository(const QString& alias);
    TRepositoryStore Store;
    TRepository& Repository;
    TRepositoryId C;
};

// The engine column of a data-driven test, one row per engine.
void AddEngines();

// Rows as texts ("-" for null), one string per row, cells joined by "|".
QStringList Select(const QString& alias, const QString& sql);
// Runs a statement on the alias, its first parameter bound to `blob` when given.
void Exec(const QString& alias, const QString& sql, const QVariant& blob = QVariant());
QByteArray StoredTree(const QString& alias);
int DocumentCount(const QString& alias);
// The message of the Exception the call raises, or "<no error>".
QString MessageOf(const std::function<void()>& run);
// What the call says: the message it raises, else the text of the last message box
// it showed (each answered with OK), else nothing.
QString Said(const std::function<void()>& run);
// The names of a folder's documents, sorted.
QStringList DocumentNames(const TRepository& repository, const TRepositoryId& folder);
