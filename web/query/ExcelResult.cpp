/*
 * Fills a stored workbook template with a query's cells and rows and passes it on as a download by
 * way of a temporary file. The data set must stay open until Save, which reads the rows.
 */
#include "web/query/ExcelResult.h"
#include "core/common/db/TempFiles.h"
#include "core/query/QueryHeader.h"
#include "core/query/spreadsheet/ExcelCellItems.h"
#include "platform/xlsx/XlsxTemplate.h"
#include "web/query/DataSetToExcel.h"

#include <QFile>
#include <QScopeGuard>

QString ExcelDownloadName(const QString& storedPath)
{
    // Without a backslash the index is -1, and adding 1 keeps the whole name.
    QString name = storedPath.mid(storedPath.lastIndexOf(QLatin1Char('\\')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A leading dot does not count as an extension: ".xls" becomes ".xls.xlsx".
    if (dot > 0)
        name.truncate(dot);
    return (name.isEmpty() ? QStringLiteral("QM") : name) + QStringLiteral(".xlsx");
}

TWorkbookDownload WriteExcelResult(const QString& templateFile, const TQueryHeader& header, const pugi::xml_node& root,
                                   const TQueryMacroList& macros, TDataSet* data)
{
    TXlsxTemplate book(templateFile);
    if (const std::optional<TExcelTablePlace> place = WriteExcelCellItems(book, header, root, macros, data))
        WriteDataSetToExcel(data, header.QueryStartCol, header.QueryStartRow, book, place->Sheet, place->Row + 1,
                            place->Col + 1);
    const QString path = MakeUniqueFileName(GetTempDir() + QStringLiteral("QMWEB.xlsx"), false);
    // Runs after the returned download is built, and also when Save throws.
    const auto removeFile = qScopeGuard([&path] { QFile::remove(path); });
    book.Save(path);
    return TWorkbookDownload::FromFile(path, ExcelDownloadName(header.ExcelFile));
}
