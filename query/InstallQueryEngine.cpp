/*
 * Connects the task timer's query interface to the query engine and registers the GBK collation.
 */
#include "query/InstallQueryEngine.h"
#include "query/GbkCollation.h"
#include "query/QueryRunners.h"
#include "shell/tasktimer/QueryDocumentRunner.h"

namespace {

class TTaskQueryRunner : public TQueryDocumentRunner {
public:
    // The leading :: is needed: without it the method would call itself endlessly.
    void RunQueryDocumentByPath(const QString& databaseName, const QString& documentPath, const QString& outputFolder,
                                const QString& datePattern, const QString& params) override
    {
        ::RunQueryDocumentByPath(databaseName, documentPath, outputFolder, datePattern, params);
    }
};

} // namespace

void InstallQueryEngine()
{
    // Static, so the registered address stays valid after return.
    static TTaskQueryRunner runner;
    RegisterGbkCollation();
    SetQueryDocumentRunner(&runner);
}
