/*
 * Throws an Exception naming the feature, so control never returns normally.
 */
#include "common/ui/NotAvailable.h"
#include "platform/ui/Exception.h"

void RaiseNotAvailable(const QString& what)
{
    throw Exception(QStringLiteral("[%1] 暂不可用:这部分功能尚未完成.").arg(what));
}
