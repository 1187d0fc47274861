#include "web/query/UploadedWorkbook.h"
#include "core/query/spreadsheet/WorkbookCells.h"
#include "platform/base/Exception.h"
#include "web/query/LegacyWorkbookCells.h"

#include <QFile>

std::unique_ptr<TParamSheet> OpenUploadedWorkbook(const QString& path)
{
    const QString notWorkbook = QStringLiteral("上传的文件不是 Excel 工作簿.");
    QFile file(path);
    const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(8) : QByteArray();
    file.close();
    // A file that only begins like a workbook (any zip, a broken .xls) is refused the
    // same way: the readers' own messages name the request's scratch file.
    try {
        if (head.startsWith(QByteArrayLiteral("PK\x03\x04")))
            return std::make_unique<TWorkbookCells>(path);
        if (head == QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
            return std::make_unique<TLegacyWorkbookCells>(path);
    } catch (const Exception&) {
        throw Exception(notWorkbook);
    }
    throw Exception(notWorkbook);
}
