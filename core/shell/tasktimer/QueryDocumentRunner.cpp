/*
 * Passes requests to run a query document on to the runner installed last; since only a plain
 * pointer is kept, a runner must be removed with nullptr before it is destroyed.
 */
#include "core/shell/tasktimer/QueryDocumentRunner.h"
#include "platform/base/Exception.h"

namespace {
TQueryDocumentRunner* installedRunner = nullptr;
}

void SetQueryDocumentRunner(TQueryDocumentRunner* runner)
{
    installedRunner = runner;
}

void RunQueryDocumentByPath(const QString& databaseName, const QString& documentPath, const QString& outputFolder,
                            const QString& datePattern, const QString& params)
{
    if (!installedRunner)
        throw Exception(QStringLiteral("[执行查询文档] 暂不可用:这部分功能尚未完成."));
    installedRunner->RunQueryDocumentByPath(databaseName, documentPath, outputFolder, datePattern, params);
}
