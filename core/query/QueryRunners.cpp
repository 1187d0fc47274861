/*
 * Starts query, batch and task documents and reports how they ended. The Open functions that take
 * stored bytes decode them into lines and then edit or run them, while OpenQueryDataSource loads a
 * document by path and returns its query to the caller. RunBatchDocument passes its documents to
 * RunQueryDocument one after another, under switches shared through BatchSwitches. A TParseQuery
 * does the work of each single run, so its inputs are set before Execute and its ownership is
 * settled afterwards.
 */
#include "core/query/QueryRunners.h"
#include "core/common/db/DocumentStore.h"
#include "platform/base/Exception.h"
#include "platform/base/Gbk.h"
#include "core/query/BatchSwitches.h"
#include "core/query/services/SpreadsheetBridge.h"
#include "core/query/MacroSplicing.h"
#include "core/query/ParseQuery.h"
#include "core/query/QueryHeader.h"
#include "core/query/QueryXml.h"
#include "core/query/services/DocumentEditor.h"
#include "core/query/services/QueryMessages.h"
#include "core/shell/Abort.h"
#include <QRegularExpression>
#include <QScopeGuard>

namespace {

QStringList LoadDocument(const QString& path)
{
    QStringList lines;
    LoadDocumentLines(lines, path);
    return lines;
}

} // namespace

void RunOrEditDocument(const QByteArray& content, const QString& databaseName, const QString& documentPath, bool editMode,
                       const std::function<void(const QStringList&)>& run)
{
    const QStringList lines = DocumentContentLines(content);
    // A document that is blank apart from white space has nothing to run, so it opens in the
    // editor even when editing was not asked for.
    if (editMode || lines.join(QString()).trimmed().isEmpty())
        EditXmlDocument(databaseName, lines, documentPath);
    else
        run(lines);
}

QStringList DocumentContentLines(const QByteArray& content)
{
    // The two-character break stands first in the pattern; otherwise "\r\n" would count as two
    // breaks and add an empty line.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    // UTF-8 is tried first because its validity can be checked, and GBK is the fallback. Plain
    // ASCII reads the same either way.
    QString text = IsValidUtf8(content) ? QString::fromUtf8(content) : GbkToUnicode(content);
    // Only one final break is removed, so that it does not yield an extra empty line: "a\r\n"
    // gives one line, and "a\r\n\r\n" gives "a" and an empty one.
    if (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(text.endsWith(QLatin1String("\r\n")) ? 2 : 1);
    return text.isEmpty() ? QStringList() : text.split(breaks);
}

bool RunQueryDocument(const QString& databaseName, const QStringList& lines, const QString& documentPath,
                      const QString& params, const QString& outputFolder, const QString& datePattern)
{
    auto query = std::make_unique<TParseQuery>(databaseName);
    query->DocumentLines = lines;
    query->DocumentPath = documentPath;
    query->RunParams = params;
    query->OutputFolder = outputFolder;
    query->DatePattern = datePattern;
    // False from here also makes RunBatchDocument stop before its next document.
    if (!query->Execute())
        return false;
    if (query->IsDataSet()) {
        if (!query->DeliverResult())
            query.release();  // the result window owns it now
        return true;
    }
    // Any echo mode but 0 silences the messages of single documents, as does a repeating one.
    if (BatchSwitches().EchoMode != 0 || query->Repeating())
        return true;
    const QString title = QStringLiteral("[") + query->Title() + QStringLiteral("] 已经执行完成");
    // Only the simple road reports a record count. A count other than 0 is shown; at 0 the
    // document's own hint comes before the general text.
    if (query->Header().SimpleSql.isEmpty())
        ShowQueryMessage(title + QLatin1Char('.'), 2);
    else if (query->RowsAffected() != 0)
        ShowQueryMessage(title + QStringLiteral(".其中 %1 条记录被处理.").arg(query->RowsAffected()), 2);
    else if (!query->Header().NoDataHint.isEmpty())
        ShowQueryMessage(ExpandQueryMacros(query->Header().NoDataHint, query->Params(), TSpliceMode::Text), 0);
    else
        ShowQueryMessage(title + QStringLiteral(",但无任何影响."), 0);
    return true;
}

void RunBatchDocument(const QString& databaseName, const QStringList& lines, const QString& documentPath)
{
    TBatchSwitches& batch = BatchSwitches();
    // The switches are global, so they are reset however this function ends, errors included, and
    // do not carry over into the next run. An error also skips the finishing call below, and the
    // spreadsheet batch is then discarded.
    const auto reset = qScopeGuard([&batch] {
        DiscardSpreadsheetBatch();
        batch = TBatchSwitches();
    });
    TQueryXml document;
    document.Load(lines);
    const pugi::xml_node root = document.Root();
    batch.SharedDialog = QueryXml::StrictFlag(root, "共享对话框");
    batch.SharedExcelTemplate = QueryXml::StrictFlag(root, "共享Excel模板");
    // Only the low byte counts, so 258 is read as 2.
    batch.EchoMode = QueryXml::Integer(root, "回显模式") & 0xFF;
    bool completed = true;
    for (const pugi::xml_node& item : QueryXml::Items(root)) {
        // The first path segment gives way to the running database, so a batch copied to another
        // database runs the documents there.
        const QString path = ReplacePathRoot(databaseName, QueryXml::Text(item, "文件名"));
        if (!RunQueryDocument(databaseName, LoadDocument(path), QString(), QString(), QString(), QString())) {
            completed = false;
            break;
        }
    }
    // What the documents wrote into a shared workbook reaches the user also when a
    // dialog ended the batch early.
    FinishSpreadsheetBatch();
    if (!completed)
        return;
    // Mode 0 reports each document and the batch, mode 2 reports neither, and other values report
    // the batch alone.
    if (batch.EchoMode != 2) {
        const QString name = documentPath.mid(documentPath.lastIndexOf(QLatin1Char('\\')) + 1);
        ShowQueryMessage(QStringLiteral("批处理 [") + name + QStringLiteral("] 已经执行完成."), 2);
    }
}

void OpenQueryDocument(const QByteArray& content, const QString& databaseName, const QString& documentPath, bool editMode)
{
    // Capturing by reference works because RunOrEditDocument calls the function before it returns
    // and does not keep it.
    RunOrEditDocument(content, databaseName, documentPath, editMode, [&](const QStringList& lines) {
        RunQueryDocument(databaseName, lines, QString(), QString(), QString(), QString());
    });
}

void OpenBatchDocument(const QByteArray& content, const QString& databaseName, const QString& documentPath, bool editMode)
{
    RunOrEditDocument(content, databaseName, documentPath, editMode,
               [&](const QStringList& lines) { RunBatchDocument(databaseName, lines, documentPath); });
}

void OpenTaskDocument(const QByteArray& content, const QString& databaseName, const QString& documentPath)
{
    // A task document is only opened for editing here, whatever its content.
    EditXmlDocument(databaseName, DocumentContentLines(content), documentPath);
}

std::unique_ptr<TParseQuery> OpenQueryDataSource(const QString& documentPath)
{
    const QStringList lines = LoadDocument(documentPath);
    // The database is the one the path names, whatever the last dialog showed.
    const QString databaseName = DatabaseOfPath(documentPath);
    auto query = std::make_unique<TParseQuery>(databaseName);
    query->DocumentLines = lines;
    // A run that did not complete becomes an exception, so a caller that gets a return value has a
    // query that was executed.
    if (!query->Execute())
        throw EAbort();
    if (!query->IsDataSet())
        throw Exception(QStringLiteral("[") + query->Title() + QStringLiteral("] 无可用数据."));
    // The caller owns the query and must keep it for as long as it reads the result, since the
    // data sets belong to it.
    return query;
}
