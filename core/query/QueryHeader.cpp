/*
 * Reads a document's root attributes into a TQueryHeader, checking and combining some on the way.
 * ReadQueryHeader has ReadExcelOutput fill the spreadsheet settings and then roots that file name
 * in the run's database, as it does the dialog path.
 */
#include "core/query/QueryHeader.h"
#include "platform/base/Exception.h"
#include "core/query/QueryXml.h"

using namespace QueryXml;

QString ReplacePathRoot(const QString& root, const QString& path)
{
    if (path.isEmpty())
        return QString();
    // With root "B", "A\x\y.xls" becomes "B\x\y.xls" and "y.xls" becomes "B\y.xls".
    const qsizetype slash = path.indexOf(QLatin1Char('\\'));
    if (slash < 0)
        return root + QLatin1Char('\\') + path;
    return root + path.mid(slash);
}

TQueryHeader ReadQueryHeader(const pugi::xml_node& root, const QString& databaseName)
{
    TQueryHeader h;
    h.Title = Text(root, "标题");
    h.IsDataSet = Flag(root, "数据集");
    h.RepeatRun = Flag(root, "重复执行");
    h.DialogPath = ReplacePathRoot(databaseName, Text(root, "对话框文件"));
    h.SimpleSql = Text(root, "简单查询");
    h.ApplyMapping = h.IsDataSet && Flag(root, "允许映射");
    h.ReadOnly = !FlagUnlessZero(root, "允许编辑", true);
    const QString filter = Text(root, "筛选");
    // The leading space lets the clause follow a statement directly.
    h.FilterClause = filter.isEmpty() ? QString() : QStringLiteral(" where ") + filter;
    h.RefreshSeconds = OptionalInteger(root, "刷新周期", 0);
    h.NoDataHint = OptionalText(root, "无数据提示").value_or(QString());
    h.RowLimit = Integer(root, "行数");
    h.GroupColumns = Text(root, "统计列");
    h.GroupTotals = Flag(root, "允许合计");
    h.GrandTotal = Flag(root, "允许总计");
    h.OutputTable = Text(root, "输出表名");
    const int mode = Integer(root, "输出表模式");
    if (mode < 0 || mode > 9)
        throw Exception(QStringLiteral("属性 [输出表模式] 的值 [%1] 无效,应为 0 到 9.").arg(mode));
    // Modes 5 to 9 are copy modes 0 to 4 with delivery added: 7 gives OutputMode 2 and delivers,
    // while 2 only fills the table. Without an output table the result is delivered in any mode.
    h.OutputMode = mode > 4 ? mode - 5 : mode;
    h.Deliver = mode > 4 || h.OutputTable.isEmpty();

    ReadExcelOutput(Child(root, "Excel文件"), h);
    h.ExcelFile = ReplacePathRoot(databaseName, h.ExcelFile);
    return h;
}

void ReadExcelOutput(const pugi::xml_node& excel, TQueryHeader& header)
{
    header.ExcelFile = OptionalText(excel, "文件名").value_or(QString());
    // Without a file name the remaining settings keep their defaults.
    if (header.ExcelFile.isEmpty())
        return;
    header.QueryStartCol = Integer(excel, "查询起始列");
    header.QueryStartRow = Integer(excel, "查询起始行");
    header.ExcelStartCol = Integer(excel, "Excel起始列");
    header.ExcelStartRow = Integer(excel, "Excel起始行");
    header.ExcelWorkbook = Text(excel, "工作簿");
}
