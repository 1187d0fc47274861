/*
 * Lets the database decide a condition: the text becomes the where clause of a constant select,
 * and the answer is whether a row comes back. One query object serves every evaluation and is
 * closed with its owner.
 */
#include "core/common/db/Expression.h"
#include "core/common/constants/SharedConstants.h"
#include "core/common/db/StatementRunner.h"
#include "platform/data/Query.h"
#include "platform/base/Exception.h"
#include "platform/base/Format.h"

TExpression::TExpression()
    : FQuery(std::make_unique<TQuery>())
{
}

TExpression::~TExpression()
{
    FQuery->Close();
}

QString TExpression::GetDatabaseName() const
{
    return FQuery->DatabaseName();
}

void TExpression::SetDatabaseName(const QString& alias)
{
    if (alias == FQuery->DatabaseName())
        return;
    FQuery->Close();
    FQuery->SetDatabaseName(alias);
}

bool TExpression::Evaluate(const QString& condition, const TParamList* list)
{
    const QString sql = Format(SSelectFromDual, QStringLiteral("1")) + QStringLiteral(" where ") + condition;
    try {
        RunQueryWithMacros(FQuery.get(), sql, list, false, true, false, QString());
    } catch (const std::exception&) {
        // The statement's own error text is dropped; the caller gets the condition instead.
        throw Exception(Format(SInvalidLogicalExpr, condition));
    }
    // A condition that SQL finds unknown, such as a comparison with null, returns no row and so
    // counts as false.
    return FQuery->Active() && !FQuery->IsEmpty();
}
