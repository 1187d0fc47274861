#pragma once
#include <QStringList>

class TParamList;

// The defined-form runner as the query engine uses it: the desktop installs its
// dialog service's form runner here. Until it is there, a document with a
// parameter form says that forms are not available yet.
class TQueryForms {
public:
    virtual ~TQueryForms() = default;
    // Runs the form document as a modal dialog on the database; on OK results holds
    // its result list (typed "dialog." entries) and the answer is true; Cancel, a
    // database that cannot be connected or a form that is no dialog give false.
    virtual bool RunDefinedForm(const QString& databaseName, const QStringList& form, TParamList& results) = 0;
};

// Installs `forms` (not owned; nullptr removes them).
void SetQueryForms(TQueryForms* forms);

bool RunQueryForm(const QString& databaseName, const QStringList& form, TParamList& results);
