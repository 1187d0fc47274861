/*
 * Runs one statement of a document: it settles the database, puts macros into the text, binds the
 * parameters and then executes or opens the query. RunQueryStatement drives these steps in that
 * order. AdmitDocumentDatabase has its say before any SQL is set, and BindMacroParams works on the
 * parameters of the text just set. A macro's value can therefore reach the database in two ways,
 * spliced into the text or bound as a typed value.
 */
#include "core/query/QueryStatement.h"
#include "core/common/Macros.h"
#include "core/common/SqlText.h"
#include "core/common/db/ConnectDatabase.h"
#include "core/common/db/SqlMonitor.h"
#include "core/common/db/StatementRunner.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/base/Exception.h"
#include "core/query/MacroSplicing.h"
#include "core/query/QueryMacroList.h"
#include "core/query/QueryStatementError.h"
#include "core/query/services/QueryMessages.h"

namespace {

// An invalid QVariant stands for NULL. A text that fails its type's conversion falls through to
// the end, so "12.5" under an integer type is bound as the text "12.5".
QVariant TypedValue(const TMacroEntry& entry)
{
    if (entry.Null)
        return QVariant();
    const QString text = entry.Value();
    const TFieldType type = TFieldType(entry.Type);
    const bool numeric = IsNumericType(type);
    // Only numbers, dates and times turn blank text into NULL; a text type keeps its empty string.
    if ((numeric || IsDateTimeType(type)) && text.trimmed().isEmpty())
        return QVariant();
    bool ok = false;
    if (IsIntegerType(type)) {
        const qint64 value = text.trimmed().toLongLong(&ok);
        if (ok)
            return value;
    } else if (numeric) {
        const double value = text.trimmed().toDouble(&ok);
        if (ok)
            return value;
    } else if (type == ftDate) {
        const QDate value = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-M-d"));
        if (value.isValid())
            return value;
    } else if (type == ftTime) {
        for (const char* format : {"h:mm:ss", "h:mm"}) {
            const QTime value = QTime::fromString(text.trimmed(), QString::fromLatin1(format));
            if (value.isValid())
                return value;
        }
    } else if (IsDateTimeType(type)) {
        // fromString has to match the whole text, so each precision needs its own format.
        // "2024-3-5" fails the first two and reads with the third as midnight of that day.
        for (const char* format : {"yyyy-M-d h:mm:ss", "yyyy-M-d h:mm", "yyyy-M-d"}) {
            const QDateTime value = QDateTime::fromString(text.trimmed(), QString::fromLatin1(format));
            if (value.isValid())
                return value;
        }
    }
    // Whatever does not convert goes as the text it is: bound, never spliced.
    return text;
}

} // namespace

void BindMacroParams(TParams& params, const TQueryMacroList& list)
{
    for (qsizetype p = 0; p < params.size(); ++p) {
        TParam& param = params[p];
        // The second "?" is looked up as "2" and takes the entry named "2" or the entry in second
        // place, whichever stands earlier in the list.
        const QString name = param.Name.isEmpty() ? QString::number(p + 1) : param.Name;
        for (qsizetype i = 0; i < list.Size(); ++i) {
            const TMacroEntry& entry = list.At(i);
            if (!SameChars(entry.Name(), name, entry.NameAnyCase) && QString::number(i + 1) != name)
                continue;
            param.DataType = TFieldType(entry.Type);
            param.Value = TypedValue(entry);
            break;
        }
    }
}

void AdmitDocumentDatabase(const QString& alias)
{
    if (Session().FindDatabase(alias))
        return;
    if (!ConfirmQueryAction(QStringLiteral("连接文档指定的数据库 [%1] ").arg(alias)))
        throw Exception(QStringLiteral("没有连接数据库 [%1],查询不能继续.").arg(alias));
    if (!ConnectDatabase(alias))
        throw Exception(QStringLiteral("没有连接数据库 [%1],查询不能继续.").arg(alias));
}

int RunQueryStatement(TQuery* query, const QString& sql, const TQueryMacroList* list, bool expand, bool execOnly,
                      const QString& databaseName)
{
    query->Close();
    query->SetSQL(QString());
    QString text = sql;
    // With an empty databaseName the text is not searched for an alias and the query keeps the
    // database it has.
    if (!databaseName.isEmpty()) {
        const TAliasPrefix prefix = SplitAliasPrefix(sql);
        text = prefix.Rest;
        const QString alias = prefix.Found ? prefix.Alias : databaseName;
        AdmitDocumentDatabase(alias);
        query->SetDatabaseName(alias);
    }
    // Expansion comes before the log and SetSQL, so the log, the database and an error message all
    // show the same final text.
    if (list && expand && (text.contains(QLatin1Char('&')) || text.contains(u"$$")))
        text = ExpandQueryMacros(text, *list);
    LogSql(text);
    query->SetSQL(text);
    if (list)
        BindMacroParams(query->Params(), *list);
    try {
        if (execOnly)
            query->ExecSQL();
        else
            query->Open();
    } catch (const Exception& e) {
        if (!IsNoResultSetError(e))
            throw EQueryStatementError(e.Message(), text);
    } catch (const std::exception& e) {
        // Exceptions caught here go on unchanged, without the statement's text.
        if (!IsNoResultSetError(e))
            throw;
    }
    return query->RowsAffected();
}
