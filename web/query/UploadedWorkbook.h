#pragma once
#include "core/query/services/SpreadsheetBridge.h"

#include <memory>

// The parameter workbook a user uploaded, known by its bytes, not by its name: a
// .xlsx (a zip package) through our reader, an old binary workbook (.xls) through
// libfreexl. Anything else raises "上传的文件不是 Excel 工作簿.". The file stays
// where it is: the request's record of its uploads removes it.
std::unique_ptr<TParamSheet> OpenUploadedWorkbook(const QString& path);
