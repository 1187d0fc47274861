#pragma once
#include "web/forms/FormStatements.h"

// Runs a form's statements the plain way: macros expanded by the shared expander,
// the result's rows as cells. Counts the statements it opened.
class TFormTestStatements : public TFormStatements {
public:
    void Open(TQuery& query, const QString& sql, const TParamList* params, bool mapFields) override;
    void WriteTableRows(TQuery& query, QStringList& lines) override;
    int Opened = 0;
};
