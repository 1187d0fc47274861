#pragma once
#include "web/forms/FormStatements.h"

// A form page's statements through the web's statement runners: document statements
// as written, those with parameters with the request's values spliced as values;
// grids written by the page's grid writer.
class TWebFormStatements : public TFormStatements {
public:
    explicit TWebFormStatements(QString databaseName) : FDatabaseName(std::move(databaseName)) {}
    void Open(TQuery& query, const QString& sql, const TParamList* params, bool mapFields) override;
    void WriteTableRows(TQuery& query, QStringList& lines) override;

private:
    QString FDatabaseName;
};
