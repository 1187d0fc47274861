#pragma once
#include <QString>

namespace pugi {
class xml_node;
}

// The root attributes of a query document (QueryDocument) and its spreadsheet
// output settings, as one run reads them.
struct TQueryHeader {
    QString Title;            // 标题
    bool IsDataSet = false;   // 数据集: the document produces a result data set
    bool RepeatRun = false;   // 重复执行
    QString DialogPath;       // 对话框文件, its first segment the run's database
    QString SimpleSql;        // 简单查询: non-empty selects the simple-query road
    bool ApplyMapping = false;  // 允许映射, only for data sets
    bool ReadOnly = false;      // 允许编辑 is "0"
    QString FilterClause;       // " where " + 筛选, or empty
    int RefreshSeconds = 0;     // 刷新周期, may be absent
    QString NoDataHint;         // 无数据提示, may be absent
    int RowLimit = -1;          // 行数
    QString GroupColumns;       // 统计列
    bool GroupTotals = false;   // 允许合计
    bool GrandTotal = false;    // 允许总计
    QString OutputTable;        // 输出表名
    int OutputMode = 0;         // copy mode: 0 append, 1 update, 2 append or update, 3 delete, 4 copy
    bool Deliver = true;        // false: the run only fills the output table

    // Excel文件: spreadsheet output, asked for by a non-empty 文件名.
    QString ExcelFile;
    int QueryStartCol = 0;
    int QueryStartRow = 0;
    int ExcelStartCol = 0;
    int ExcelStartRow = 0;
    QString ExcelWorkbook;

    bool HasParamSheet() const
    {
        return DialogPath.endsWith(QLatin1String(".XLS"), Qt::CaseInsensitive)
            || DialogPath.endsWith(QLatin1String(".XLSX"), Qt::CaseInsensitive);
    }
};

// Reads the root attributes (every one required but 刷新周期 and 无数据提示, and
// 允许映射 only for data sets; 输出表模式 0 to 9) and the Excel文件 element, whose
// other attributes are required only when 文件名 asks for an output. Raises naming
// a missing attribute or a number that does not read.
TQueryHeader ReadQueryHeader(const pugi::xml_node& root, const QString& databaseName);

// Reads the Excel文件 element into the header's spreadsheet settings, 文件名 as
// stored (ReadQueryHeader then roots it in the run's database).
void ReadExcelOutput(const pugi::xml_node& excel, TQueryHeader& header);

// The path with its first segment replaced by root (root + "\" + path when it has
// no "\"; empty for an empty path).
QString ReplacePathRoot(const QString& root, const QString& path);
