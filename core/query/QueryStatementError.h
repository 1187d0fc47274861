#pragma once
#include "platform/base/Exception.h"

// A statement of a query document that the database refused. The message gives the
// database's reason and the statement exactly as the engine sent it (a list's
// SQL前缀, the item's 值 and SQL后缀 joined as written, macros put in), so the author
// sees, for instance, a missing blank between two pieces. A host that must not show
// statements to its users (the web) shows Reason() alone.
class EQueryStatementError : public Exception {
public:
    EQueryStatementError(const QString& reason, const QString& statement);
    const QString& Reason() const noexcept { return FReason; }
    const QString& Statement() const noexcept { return FStatement; }

private:
    QString FReason;
    QString FStatement;
};
