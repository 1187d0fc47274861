#include "core/query/InstallQueryEngine.h"
#include "core/common/db/DocumentStore.h"
#include "platform/data/GbkCollation.h"
#include "core/query/QueryHeader.h"
#include "core/query/QueryRunners.h"
#include "core/shell/tasktimer/QueryDocumentRunner.h"

namespace {

// The scheduled tasks' runs: the document at its path (the first segment replaced by
// the task's database) runs with the task's parameters, and its result is filed under
// the output folder (first segment replaced too) with the date pattern in its name.
class TTaskQueryRunner : public TQueryDocumentRunner {
public:
    void RunQueryDocumentByPath(const QString& databaseName, const QString& documentPath, const QString& outputFolder,
                                const QString& datePattern, const QString& params) override
    {
        QStringList lines;
        LoadDocumentLines(lines, ReplacePathRoot(databaseName, documentPath));
        RunQueryDocument(databaseName, lines, documentPath, params, ReplacePathRoot(databaseName, outputFolder), datePattern);
    }
};

} // namespace

void InstallQueryEngine()
{
    static TTaskQueryRunner runner;
    RegisterGbkCollation();
    SetQueryDocumentRunner(&runner);
}
