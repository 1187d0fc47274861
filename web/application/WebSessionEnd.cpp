/*
 * Logs a session's end with the user and role taken from its passed values.
 */
#include "web/application/WebSessionEnd.h"
#include "web/application/WebActionLog.h"
#include "web/application/WebSessionValues.h"

void SessionsServiceEndSession(const TSessionValues& values)
{
    WriteWebLog(QStringLiteral("退出"), values.value(UserIDValue), values.value(UserRoleValue));
}
