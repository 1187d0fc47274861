#pragma once
#include "platform/base/Exception.h"

// What RaiseNotAvailable throws: the plain answer that a command's window or
// service is not part of this build yet. No fault of the user's, so it is shown as
// information, not as an error. What() names the missing part.
class ENotAvailable : public Exception {
public:
    explicit ENotAvailable(const QString& what);
    // The same answer for the command the user chose (its menu caption): it names
    // that command, and the missing part when that is another.
    ENotAvailable(const QString& command, const QString& what);
    const QString& What() const noexcept { return FWhat; }

private:
    QString FWhat;
};
