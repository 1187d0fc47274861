/*
 * Copies a row source into a temporary file on construction and plays it back through NextRow, so
 * the source may go afterwards. Each row is its cell count, then four fields per cell, which must
 * be read in the order written.
 */
#include "desktop/query/spreadsheet/SpooledRows.h"
#include "core/common/db/TempFiles.h"
#include "platform/base/Exception.h"

TSpooledRows::TSpooledRows(TXlsxRowSource& source)
    : FFile(GetTempDir() + QStringLiteral("QMROWS.XXXXXX"))
{
    if (!FFile.open())
        throw Exception(QStringLiteral("不能创建临时文件 [%1].").arg(FFile.fileTemplate()));
    FStream.setDevice(&FFile);
    QList<TXlsxValue> cells;
    while (source.NextRow(cells)) {
        FStream << qint32(cells.size());
        for (const TXlsxValue& c : std::as_const(cells))
            FStream << quint8(c.Kind) << c.Value << c.Str << c.TimeOnly;
        cells.clear();
    }
    // A count is never negative, so -1 marks the end; an empty row is stored as 0 and still comes
    // back.
    FStream << qint32(-1);
    if (FStream.status() != QDataStream::Ok || !FFile.flush())
        throw Exception(QStringLiteral("不能写入临时文件 [%1].").arg(FFile.fileName()));
}

bool TSpooledRows::NextRow(QList<TXlsxValue>& cells)
{
    if (!FReading) {
        FReading = true;
        FFile.seek(0);
        FStream.resetStatus();
    }
    qint32 count = -1;
    FStream >> count;
    if (count < 0 || FStream.status() != QDataStream::Ok)
        return false;
    cells.resize(count);
    for (TXlsxValue& c : cells) {
        quint8 kind = 0;
        FStream >> kind >> c.Value >> c.Str >> c.TimeOnly;
        c.Kind = TXlsxValue::TKind(kind);
    }
    return true;
}
