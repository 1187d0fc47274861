/*
 * Joins reason and statement into the message and keeps each separately.
 */
#include "core/query/QueryStatementError.h"

EQueryStatementError::EQueryStatementError(const QString& reason, const QString& statement)
    : Exception(reason + QStringLiteral("\n出错的语句: ") + statement), FReason(reason), FStatement(statement)
{
}
