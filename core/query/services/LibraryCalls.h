#pragma once
#include <QString>

class TParseQuery;

// Functions of outside libraries that query documents call (macro type "5"),
// installed by the task subsystem. Until it is there, such a macro says it is not
// available yet.
class TLibraryCalls {
public:
    virtual ~TLibraryCalls() = default;
    // Calls function of library with the argument list and stores its results as
    // macros of the query (under "macro." + name and the buffers' names).
    virtual void CallLibraryStep(TParseQuery& query, const QString& name, const QString& library,
                                 const QString& function, const QString& prototype) = 0;
};

// Installs `calls` (not owned; nullptr removes them).
void SetLibraryCalls(TLibraryCalls* calls);

void CallLibraryStep(TParseQuery& query, const QString& name, const QString& library, const QString& function,
                     const QString& prototype);
