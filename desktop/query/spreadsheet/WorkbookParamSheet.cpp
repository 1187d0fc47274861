#include "desktop/query/spreadsheet/WorkbookParamSheet.h"
#include "core/query/spreadsheet/WorkbookCells.h"
#include "platform/base/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TWorkbookParamSheet::TWorkbookParamSheet(const QString& path)
    : FPath(path)
{
}

TWorkbookParamSheet::~TWorkbookParamSheet()
{
    FCells.reset();
    QFile::remove(FPath);
}

QString TWorkbookParamSheet::ReadCell(const QString& sheet, const QString& address)
{
    if (!FCells) {
        const QFileInfo file(FPath);
        if (!file.exists())
            throw Exception(QStringLiteral("Excel 文档 [%1] 已经被删除, 不能读取参数.").arg(file.fileName()));
        // Spreadsheet programs keep a lock file beside a workbook they have open;
        // what the user has not saved yet would be missed.
        if (QFileInfo::exists(file.dir().filePath(QStringLiteral(".~lock.") + file.fileName() + QLatin1Char('#'))))
            throw Exception(QStringLiteral("Excel 文档 [%1] 仍在电子表格程序中打开. 请保存并关闭它, 然后重新执行.")
                                .arg(file.fileName()));
        FCells = std::make_unique<TWorkbookCells>(FPath);
    }
    return FCells->ReadCell(sheet, address);
}
