/*
 * Runs a correlation analysis described by an XML document and shows its result in a browser
 * window. Execute loads XmlLines, reads the settings from the root node and calls Run, which opens
 * the data source and lets ComputeCorrelations fill the result table. That table is made in the
 * constructor and reused by each run, so XmlLines must be set before Execute, and the result is
 * meaningful only after it.
 */
#include "core/query/ParseAna.h"
#include "core/common/db/DataSetFactory.h"
#include "core/common/db/TableCreation.h"
#include "core/common/db/TempTable.h"
#include "platform/data/Field.h"
#include "platform/base/Exception.h"
#include "core/query/Correlation.h"
#include "core/query/QueryRunners.h"
#include "core/query/services/ResultBrowsers.h"

using namespace QueryXml;

TParseAna::TParseAna(const QString& databaseName)
    : FDatabaseName(databaseName)
    , FResultTable(std::make_unique<TTempTable>(nullptr, QString(), QString()))
{
    CreateTableFromSpec(FResultTable.get(), QStringLiteral("A1,A2|1,6|255,|,|||"), false);
    LabelResult();
}

void TParseAna::LabelResult()
{
    FResultTable->Fields(0)->SetDisplayLabel(QStringLiteral("列名"));
    FResultTable->Fields(1)->SetDisplayLabel(QStringLiteral("相关性"));
    // A negative width leaves the column's display width alone; zero is still applied.
    if (FNameWidth >= 0)
        FResultTable->Fields(0)->SetDisplayWidth(FNameWidth);
}

TParseAna::~TParseAna() = default;

TDataSet* TParseAna::GetResultDataSet() const
{
    // The analysis keeps ownership, so the pointer is good only as long as the analysis lives.
    return FResultTable.get();
}

void TParseAna::ReadAttributes(const pugi::xml_node& root)
{
    FTitle = Text(root, "标题");
    FDataSourceSql = Text(root, "数据源");
    FAnalysisType = quint8(Integer(root, "分析类型"));
    FTargetFieldName = Text(root, "分析字段名称");
    FThreshold = Integer(root, "阈值");
    FAllowMapping = Flag(root, "允许映射");
    FNameWidth = Integer(root, "列名宽度");
}

void TParseAna::Execute()
{
    FDocument.Load(XmlLines);
    ReadAttributes(FDocument.Root());
    Run();
}

void TParseAna::Run()
{
    // ComputeCorrelations appends, so without this a second run would add its rows below those of
    // the first.
    FResultTable->EmptyTable();
    LabelResult();  // the emptied table has new field objects
    int rowsAffected = -1;
    std::unique_ptr<TDataSet> source(
        OpenQuery(FDatabaseName, FDataSourceSql, nullptr, &rowsAffected, false, false, FAllowMapping, false, nullptr));
    // No data set at all means there is no connection, while one that is not active means the
    // statement gave no records; each case gets its own message.
    if (!source)
        throw Exception(QStringLiteral("没有连接数据库 [%1],分析已停止.").arg(FDatabaseName));
    if (!source->Active())
        throw Exception(QStringLiteral("数据源 [%1] 没有返回记录集,不能分析.").arg(FDataSourceSql));
    ComputeCorrelations(source->FieldByName(FTargetFieldName), FThreshold, FResultTable.get());
}

void RunAnalysisDocument(const QString& databaseName, const QStringList& lines)
{
    auto analysis = std::make_unique<TParseAna>(databaseName);
    analysis->XmlLines = lines;
    analysis->Execute();
    // Until the browser has opened, the unique_ptr still owns the analysis, so an exception in
    // Execute or here frees it. Releasing earlier would leak it on failure, and not releasing
    // would destroy it under the open window.
    OpenAnalysisBrowser(analysis.get(), true);
    analysis.release();  // the window owns it now
}

void OpenAnalysisDocument(const QByteArray& content, const QString& databaseName, const QString& documentPath, bool editMode)
{
    RunOrEditDocument(content, databaseName, documentPath, editMode,
                      [&](const QStringList& lines) { RunAnalysisDocument(databaseName, lines); });
}
