#pragma once
#include <QString>

// What the scheduled tasks use of the query engine, which installs itself here.
// Until it is there, running a query document raises the plain message that it is
// not available yet.
class TQueryDocumentRunner {
public:
    virtual ~TQueryDocumentRunner() = default;
    // Runs the query document (its path's first segment replaced by databaseName)
    // with the parameter list text, storing the result under outputFolder in a file
    // named from the document's name and datePattern. Any failure raises.
    virtual void RunQueryDocumentByPath(const QString& databaseName, const QString& documentPath,
                                        const QString& outputFolder, const QString& datePattern,
                                        const QString& params) = 0;
};

// Installs `runner` (not owned; nullptr removes it).
void SetQueryDocumentRunner(TQueryDocumentRunner* runner);

void RunQueryDocumentByPath(const QString& databaseName, const QString& documentPath, const QString& outputFolder,
                            const QString& datePattern, const QString& params);
