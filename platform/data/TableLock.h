#pragma once
#include <QString>
#include <memory>

class TCustomConnection;

// A lock of the program's own on a table, which the program's processes on the same
// database honour (the table's rows and statements are not locked by it): held
// side by side as long as each holder keeps it, or by one holder alone. A process
// that ends, also killed, lets go of its locks. The engine's dialect gives it
// (TEngineDialect::LockTable): a lock file beside a SQLite file, an advisory lock
// of the server's session on PostgreSQL.
class TTableLock {
public:
    enum TMode {
        Shared,        // waits while another holds it alone
        TryExclusive,  // taken only when no other holds it, without waiting
    };
    virtual ~TTableLock() = default;

    // The lock of a file beside `file` (which is never opened itself: closing it
    // would let go of the SQLite engine's own locks on it); null when TryExclusive
    // finds it held or the lock file cannot be made.
    static std::unique_ptr<TTableLock> OnFile(const QString& file, TMode mode);
    // PostgreSQL's advisory lock of the connection's session on a key made from the
    // table's name (in any letter case); null when TryExclusive finds it held.
    static std::unique_ptr<TTableLock> Advisory(TCustomConnection* conn, const QString& table, TMode mode);
};
