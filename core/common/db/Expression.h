#pragma once
#include <QString>
#include <memory>

class TParamList;
class TQuery;

// A condition written in SQL, decided by the database: it runs as the WHERE clause
// of a one-row statement on QM__DUAL, with the macros and parameters of a list.
class TExpression {
public:
    TExpression();
    ~TExpression();
    TExpression(const TExpression&) = delete;
    TExpression& operator=(const TExpression&) = delete;

    QString GetDatabaseName() const;
    // A different alias closes the query first.
    void SetDatabaseName(const QString& alias);
    // True when the condition holds; any error of the statement raises
    // SInvalidLogicalExpr with the condition as written.
    bool Evaluate(const QString& condition, const TParamList* list);

private:
    std::unique_ptr<TQuery> FQuery;
};
