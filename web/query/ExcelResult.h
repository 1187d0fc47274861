#pragma once
#include "web/query/WorkbookDownload.h"

class TDataSet;
class TQueryMacroList;
struct TQueryHeader;

namespace pugi {
class xml_node;
}

// A query's workbook output on the web: a copy of the stored template (templateFile,
// a local copy its caller owns) filled with the cell items of the document's
// Excel文件 element and the result table, as a download named after the stored
// workbook (header.ExcelFile) with the extension ".xlsx". A result that does not fit
// the sheet raises "表格超出了工作表的范围."; a failure leaves no file behind.
TWorkbookDownload WriteExcelResult(const QString& templateFile, const TQueryHeader& header, const pugi::xml_node& root,
                                   const TQueryMacroList& macros, TDataSet* data);

// The name a filled workbook is sent under: the stored path's last segment, its
// extension made ".xlsx".
QString ExcelDownloadName(const QString& storedPath);
