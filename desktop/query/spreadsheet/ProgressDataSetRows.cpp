/*
 * Passes a result's rows on and reports a step at every 10000th record line.
 */
#include "desktop/query/spreadsheet/ProgressDataSetRows.h"
#include "core/common/db/TaskService.h"

TProgressDataSetRows::~TProgressDataSetRows()
{
    if (FTaskBegun)
        EndTask(QString());
}

bool TProgressDataSetRows::NextRow(QList<TXlsxValue>& cells)
{
    if (!TDataSetRows::NextRow(cells))
        return false;
    const int line = RecordLine();
    if (line > 0 && line % 10000 == 0) {
        if (!FTaskBegun) {
            BeginTask(-1, QStringLiteral("正在写入 Excel 文件..."));
            FTaskBegun = true;
        }
        StepTask(-1, QStringLiteral("已写入记录 %1 万条...").arg(line / 10000));
    }
    return true;
}
