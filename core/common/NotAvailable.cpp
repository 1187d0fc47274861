/*
 * Words the message for an unavailable command and throws it as an exception.
 */
#include "core/common/NotAvailable.h"
#include "core/common/NotAvailableError.h"

namespace {

QString TextFor(const QString& command, const QString& what)
{
    // An empty command, or one equal to what, gets the one-name text, so the same name is not
    // shown twice.
    if (command.isEmpty() || command == what)
        return QStringLiteral("[%1] 暂不可用:这部分功能尚未完成.").arg(what);
    return QStringLiteral("[%1] 暂不可用:它所需要的 [%2] 尚未完成.").arg(command, what);
}

} // namespace

ENotAvailable::ENotAvailable(const QString& what) : Exception(TextFor(QString(), what)), FWhat(what)
{
}

ENotAvailable::ENotAvailable(const QString& command, const QString& what)
    : Exception(TextFor(command, what)), FWhat(what)
{
}

void RaiseNotAvailable(const QString& what)
{
    throw ENotAvailable(what);
}
