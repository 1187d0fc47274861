#include "web/query/UploadedWorkbook.h"
#include "core/query/spreadsheet/WorkbookCells.h"
#include "platform/base/Exception.h"
#include "web/query/LegacyWorkbookCells.h"

#include <QFile>

std::unique_ptr<TParamSheet> OpenUploadedWorkbook(const QString& path)
{
    QFile file(path);
    const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(8) : QByteArray();
    file.close();
    if (head.startsWith(QByteArrayLiteral("PK\x03\x04")))
        return std::make_unique<TWorkbookCells>(path);
    if (head == QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return std::make_unique<TLegacyWorkbookCells>(path);
    throw Exception(QStringLiteral("上传的文件不是 Excel 工作簿."));
}
