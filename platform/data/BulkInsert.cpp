#include "platform/data/BulkInsert.h"
#include "platform/data/Connection.h"
#include "platform/data/EngineDialect.h"
#include "platform/data/SqliteFile.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringEncoder>
#include <QTime>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QSet>

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

class TBulkInsert::TBackEnd {
public:
    virtual ~TBackEnd() = default;
    virtual int RowsPerStatement() const = 0;
    virtual void Add(const QVariantList& row) = 0;
    virtual void Finish() = 0;
    virtual bool TakesCells() const { return true; }
    virtual void Add(std::span<const TRawCell> row)
    {
        FCellRow.resize(qsizetype(row.size()));
        for (size_t c = 0; c < row.size(); ++c)
            FCellRow[qsizetype(c)] = row[c].ToVariant();
        Add(FCellRow);
    }

private:
    QVariantList FCellRow;
};

namespace {

// The statement for `rows` rows; PostgreSQL's own protocol numbers its parameters.
QString InsertText(const QString& table, const QStringList& columns, int rows, bool numbered)
{
    QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table, columns.join(u','));
    sql.reserve(sql.size() + qsizetype(rows) * columns.size() * (numbered ? 8 : 2));
    int number = 0;
    for (int r = 0; r < rows; ++r) {
        sql += r ? QStringLiteral(",(") : QStringLiteral("(");
        for (int c = 0; c < columns.size(); ++c) {
            if (c)
                sql += u',';
            if (numbered) {
                sql += u'$';
                sql += QString::number(++number);
            } else {
                sql += u'?';
            }
        }
        sql += u')';
    }
    return sql;
}

int RowsFor(int paramsPerStatement, qsizetype columns)
{
    return qMax(1, paramsPerStatement / int(qMax<qsizetype>(1, columns)));
}

// Gathers the rows of one statement; a full batch, and at the end the shorter rest,
// go to Send.
class TBatchedBackEnd : public TBulkInsert::TBackEnd {
public:
    explicit TBatchedBackEnd(int rowsPerStatement) : FRowsPerStatement(rowsPerStatement) {}
    int RowsPerStatement() const override { return FRowsPerStatement; }
    using TBulkInsert::TBackEnd::Add;
    void Add(const QVariantList& row) override
    {
        FRows << row;
        if (FRows.size() == FRowsPerStatement)
            Flush();
    }
    void Finish() override { Flush(); }

protected:
    virtual void Send(const QList<QVariantList>& rows, bool full) = 0;

private:
    void Flush()
    {
        if (FRows.isEmpty())
            return;
        const QList<QVariantList> rows = std::exchange(FRows, {});
        Send(rows, rows.size() == FRowsPerStatement);
    }
    int FRowsPerStatement;
    QList<QVariantList> FRows;
};

// ---- any engine, through Qt's driver ----------------------------------------

// Far below every engine's limit on bound values, large enough that one round
// trip carries many rows.
constexpr int QtParamsPerStatement = 8000;

class TQtBackEnd final : public TBatchedBackEnd {
public:
    TQtBackEnd(QSqlDatabase db, const QString& table, const QStringList& columns, const QString& context)
        : TBatchedBackEnd(RowsFor(QtParamsPerStatement, columns.size())), FDb(std::move(db)), FTable(table),
          FColumns(columns), FContext(context)
    {
    }
    bool TakesCells() const override { return false; }

private:
    QSqlQuery& Prepared(std::optional<QSqlQuery>& slot, int rows)
    {
        if (!slot) {
            slot.emplace(FDb);
            if (!slot->prepare(InsertText(FTable, FColumns, rows, false)))
                RaiseSqlError(FContext, slot->lastError());
        }
        return *slot;
    }
    void Send(const QList<QVariantList>& rows, bool full) override
    {
        if (!full)
            FTail.reset();
        QSqlQuery& q = full ? Prepared(FFull, int(rows.size())) : Prepared(FTail, int(rows.size()));
        for (const QVariantList& row : rows)
            for (const QVariant& v : row)
                q.addBindValue(v);
        if (!q.exec())
            RaiseSqlError(FContext, q.lastError());
    }

    QSqlDatabase FDb;
    QString FTable;
    QStringList FColumns;
    QString FContext;
    std::optional<QSqlQuery> FFull, FTail;
};

// ---- SQLite, through its own interface ------------------------------------------

// Statements prepared through the engine's own interface and bound value by value:
// Qt's per-value binding was most of the time. Values go in the forms Qt's SQLite
// driver gives them, so both ways store the same.
class TSqliteBackEnd final : public TBatchedBackEnd {
public:
    TSqliteBackEnd(sqlite3* db, const QString& table, const QStringList& columns, const QString& context)
        : TBatchedBackEnd(RowsFor(QtParamsPerStatement, columns.size())), FDb(db), FTable(table), FColumns(columns),
          FContext(context), FColumnCount(int(columns.size()))
    {
    }
    ~TSqliteBackEnd() override
    {
        sqlite3_finalize(FFull);
        sqlite3_finalize(FTail);
    }

private:
    sqlite3_stmt* Prepare(int rows)
    {
        const QByteArray sql = InsertText(FTable, FColumns, rows, false).toUtf8();
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(FDb, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
            Raise();
        return statement;
    }
    void Send(const QList<QVariantList>& rows, bool full) override
    {
        if (!full) {
            sqlite3_finalize(FTail);
            FTail = nullptr;
            FTail = Prepare(int(rows.size()));
        } else if (!FFull) {
            FFull = Prepare(int(rows.size()));
        }
        sqlite3_stmt* statement = full ? FFull : FTail;
        int index = 0;
        for (const QVariantList& row : rows)
            for (int c = 0; c < FColumnCount; ++c)
                Bind(statement, ++index, row.at(c));
        const int step = sqlite3_step(statement);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        if (step != SQLITE_DONE)
            Raise();
    }
    [[noreturn]] void Raise()
    {
        RaiseSqlError(FContext, SqliteLastError(FDb));
    }
    static void BindText(sqlite3_stmt* statement, int index, const QString& text)
    {
        const QByteArray bytes = text.toUtf8();
        sqlite3_bind_text(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    static void Bind(sqlite3_stmt* statement, int index, const QVariant& v)
    {
        if (v.isNull()) {
            sqlite3_bind_null(statement, index);
            return;
        }
        switch (v.metaType().id()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::UChar:
            sqlite3_bind_int64(statement, index, v.toLongLong());
            return;
        case QMetaType::ULongLong:
            BindText(statement, index, v.toString());
            return;
        case QMetaType::Double:
        case QMetaType::Float:
            sqlite3_bind_double(statement, index, v.toDouble());
            return;
        case QMetaType::QByteArray: {
            const QByteArray bytes = v.toByteArray();
            sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            return;
        }
        case QMetaType::QDateTime:
            BindText(statement, index, v.toDateTime().toString(Qt::ISODateWithMs));
            return;
        case QMetaType::QDate:
            BindText(statement, index, v.toDate().toString(Qt::ISODate));
            return;
        case QMetaType::QTime:
            BindText(statement, index, v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")));
            return;
        default:
            BindText(statement, index, v.toString());
        }
    }

    sqlite3* FDb;
    QString FTable;
    QStringList FColumns;
    QString FContext;
    int FColumnCount;
    sqlite3_stmt* FFull = nullptr;
    sqlite3_stmt* FTail = nullptr;
};

// ---- PostgreSQL, through its client library ---------------------------------

// The protocol counts a statement's parameters in 16 bits (at most 65535). A batch
// of a few thousand values keeps the statement quick to plan and one batch's
// execution long enough to hide the gathering of the next.
constexpr int PgParamsPerStatement = 16000;
// A copy hands the rows gathered to the client library in pieces of about this size.
constexpr qsizetype PgCopyPiece = 1 << 20;
constexpr Oid PgBool = 16;
constexpr Oid PgBytea = 17;
constexpr Oid PgTimestampTz = 1184;

PGconn* PgConnection(const QSqlDatabase& db)
{
    if (!db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // Qt names the handle's type by the client library's struct tag.
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    PGconn* conn = *static_cast<PGconn* const*>(handle.constData());
    // A statement still streaming its result owns the connection: Qt's way then.
    if (!conn || PQstatus(conn) != CONNECTION_OK || PQtransactionStatus(conn) == PQTRANS_ACTIVE)
        return nullptr;
    return conn;
}

[[noreturn]] void RaisePg(PGconn* conn, PGresult* result, const QString& context)
{
    const QString text = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(conn)).trimmed();
    PQclear(result);
    RaiseSqlError(context, QSqlError(QString(), text, QSqlError::StatementError));
}

[[noreturn]] void RaiseZeroCharacter(const QString& column, const QString& context)
{
    RaiseSqlError(context, QSqlError(QString(), QStringLiteral("字段 %1 的值中含有字符 0, 不能保存").arg(column),
                                     QSqlError::StatementError));
}

// Statements left by inserters whose transaction failed, released once their
// connection takes statements again; only those its session still holds.
std::mutex OrphanLock;
QSet<QByteArray> Orphans;

void ReleaseOrphans(PGconn* conn)
{
    const std::lock_guard lock(OrphanLock);
    if (Orphans.isEmpty() || PQtransactionStatus(conn) == PQTRANS_INERROR)
        return;
    PGresult* held = PQexec(conn, "SELECT name FROM pg_prepared_statements WHERE name LIKE 'qm\\_bulk\\_%'");
    if (PQresultStatus(held) == PGRES_TUPLES_OK) {
        for (int i = 0; i < PQntuples(held); ++i) {
            const QByteArray name = PQgetvalue(held, i, 0);
            if (Orphans.remove(name))
                PQclear(PQexec(conn, QByteArray("DEALLOCATE " + name).constData()));
        }
    }
    PQclear(held);
}

// What the server says about the target: the type each column's value goes into
// (booleans, binary data and zoned time stamps take their own forms), and whether
// it takes COPY: a table does; a view or a table with rules (which COPY would pass
// by) takes INSERT statements.
struct TPgTarget {
    std::vector<Oid> Types;
    bool TakesCopy = false;
};

TPgTarget DescribeTarget(PGconn* conn, const QString& table, const QStringList& columns, const QString& context)
{
    ReleaseOrphans(conn);
    TPgTarget target;
    // A one-row statement asks, since the client library refuses the description of
    // thousands of parameters.
    PGresult* asked = PQprepare(conn, "", InsertText(table, columns, 1, true).toUtf8().constData(), 0, nullptr);
    if (PQresultStatus(asked) != PGRES_COMMAND_OK)
        RaisePg(conn, asked, context);
    PQclear(asked);
    PGresult* described = PQdescribePrepared(conn, "");
    if (PQresultStatus(described) != PGRES_COMMAND_OK)
        RaisePg(conn, described, context);
    for (int c = 0; c < columns.size(); ++c)
        target.Types.push_back(c < PQnparams(described) ? PQparamtype(described, c) : 0);
    PQclear(described);
    const QByteArray name = table.toUtf8();
    const char* values[] = {name.constData()};
    PGresult* kind = PQexecParams(conn, "SELECT relkind IN ('r', 'p') AND NOT relhasrules FROM pg_class WHERE oid = to_regclass($1)",
                                  1, nullptr, values, nullptr, nullptr, 0);
    if (PQresultStatus(kind) != PGRES_TUPLES_OK)
        RaisePg(conn, kind, context);
    target.TakesCopy = PQntuples(kind) == 1 && qstrcmp(PQgetvalue(kind, 0, 0), "t") == 0;
    PQclear(kind);
    return target;
}

// The server's text form of values, appended to a buffer.
class TPgValueText {
public:
    QByteArray Buffer;

    // Appends the value in the form a column of `type` takes; false for NULL (and an
    // invalid date or time, as through Qt's own driver), with nothing appended.
    // Binary data goes as it is, or with hexBytes in its text form.
    bool Append(const QVariant& v, Oid type, bool hexBytes)
    {
        const int id = v.metaType().id();
        if (v.isNull() || (id == QMetaType::QDate && !v.toDate().isValid()) || (id == QMetaType::QTime && !v.toTime().isValid())
            || (id == QMetaType::QDateTime && !v.toDateTime().isValid()))
            return false;
        switch (id) {
        case QMetaType::Bool:
            Buffer.append(type == PgBool ? (v.toBool() ? 't' : 'f') : (v.toBool() ? '1' : '0'));
            break;
        case QMetaType::Int: case QMetaType::Short: case QMetaType::Long: case QMetaType::LongLong:
        case QMetaType::SChar: case QMetaType::Char:
            AppendNumber(v.toLongLong());
            break;
        case QMetaType::UInt: case QMetaType::UShort: case QMetaType::ULong: case QMetaType::ULongLong: case QMetaType::UChar:
            AppendNumber(v.toULongLong());
            break;
        case QMetaType::Double: case QMetaType::Float:
            AppendDouble(v.toDouble());
            break;
        case QMetaType::QDate:
            AppendDate(v.toDate());
            break;
        case QMetaType::QTime:
            AppendTime(v.toTime());
            break;
        case QMetaType::QDateTime: {
            const QDateTime dt = type == PgTimestampTz ? v.toDateTime().toUTC() : v.toDateTime();
            AppendDate(dt.date());
            Buffer.append(' ');
            AppendTime(dt.time());
            if (type == PgTimestampTz)
                Buffer.append("+00");
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray& bytes = *static_cast<const QByteArray*>(v.constData());
            if (hexBytes)
                Buffer.append("\\x").append(bytes.toHex());
            else
                Buffer.append(bytes);
            break;
        }
        case QMetaType::QString:
            AppendText(*static_cast<const QString*>(v.constData()));
            break;
        default:
            AppendText(v.toString());
            break;
        }
        return true;
    }

    template <typename T, typename... Format>
    void AppendNumber(T value, Format... format)
    {
        char text[32];
        const auto end = std::to_chars(text, text + sizeof text, value, format...).ptr;
        Buffer.append(text, end - text);
    }

    void AppendDouble(double value)
    {
        if (std::isnan(value))
            Buffer.append("NaN");
        else if (std::isinf(value))
            Buffer.append(value > 0 ? "Infinity" : "-Infinity");
        else
            AppendNumber(value, std::chars_format::general);  // the shortest text that reads back as the same double
    }

private:
    void AppendDigits(int value, int width)
    {
        char text[16];
        const auto end = std::to_chars(text, text + sizeof text, value).ptr;
        for (int pad = width - int(end - text); pad > 0; --pad)
            Buffer.append('0');
        Buffer.append(text, end - text);
    }

    void AppendDate(const QDate& d)
    {
        // Before year 1 the server counts years BC, without a year 0, as QDate does.
        AppendDigits(qAbs(d.year()), 4);
        Buffer.append('-');
        AppendDigits(d.month(), 2);
        Buffer.append('-');
        AppendDigits(d.day(), 2);
        if (d.year() < 0)
            Buffer.append(" BC");
    }

    void AppendTime(const QTime& t)
    {
        AppendDigits(t.hour(), 2);
        Buffer.append(':');
        AppendDigits(t.minute(), 2);
        Buffer.append(':');
        AppendDigits(t.second(), 2);
        Buffer.append('.');
        AppendDigits(t.msec(), 3);
    }

    void AppendText(QStringView text)
    {
        const qsizetype at = Buffer.size();
        Buffer.resize(at + FEncoder.requiredSpace(text.size()));
        char* end = FEncoder.appendToBuffer(Buffer.data() + at, text);
        Buffer.resize(end - Buffer.constData());
    }

    QStringEncoder FEncoder{QStringEncoder::Utf8};
};

// Rows streamed with COPY in the text format: the server reads them as psql's \copy
// sends them, without a statement per batch.
class TPgCopyBackEnd final : public TBulkInsert::TBackEnd {
public:
    TPgCopyBackEnd(PGconn* conn, const QString& table, const QStringList& columns, std::vector<Oid> types,
                   const QString& context)
        : FConn(conn), FColumns(columns), FContext(context), FColumnCount(int(columns.size())),
          FRowsPerPiece(RowsFor(PgParamsPerStatement, columns.size())), FTypes(std::move(types))
    {
        const QString sql = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, columns.join(u','));
        PGresult* started = PQexec(FConn, sql.toUtf8().constData());
        if (PQresultStatus(started) != PGRES_COPY_IN)
            RaisePg(FConn, started, FContext);
        PQclear(started);
        FCopying = true;
        FText.Buffer.reserve(PgCopyPiece + PgCopyPiece / 4);
    }

    ~TPgCopyBackEnd() override
    {
        // Rows not sent are dropped: the copy is called off (and with it the caller's
        // transaction, which the caller rolls back).
        if (FCopying)
            End("abandoned");
        PQclear(FFailure);
    }

    int RowsPerStatement() const override { return FRowsPerPiece; }

    void Add(const QVariantList& row) override
    {
        QByteArray& buffer = FText.Buffer;
        for (int c = 0; c < FColumnCount; ++c) {
            if (c)
                buffer.append('\t');
            const qsizetype start = buffer.size();
            if (!FText.Append(row.at(c), FTypes[c], true))
                buffer.append("\\N");
            else
                Escape(start, c);
        }
        EndRow();
    }

    void Add(std::span<const TRawCell> row) override
    {
        QByteArray& buffer = FText.Buffer;
        for (int c = 0; c < FColumnCount; ++c) {
            if (c)
                buffer.append('\t');
            const TRawCell& cell = row[size_t(c)];
            switch (cell.Kind) {
            case TRawCell::ckNull:
                buffer.append("\\N");
                break;
            case TRawCell::ckInteger:
                FText.AppendNumber(cell.Integer);
                break;
            case TRawCell::ckReal:
                FText.AppendDouble(cell.Real);
                break;
            case TRawCell::ckText:
                AppendEscaped(cell.Bytes, cell.Size, c);
                break;
            case TRawCell::ckBlob:
                AppendHex(cell.Bytes, cell.Size);
                break;
            case TRawCell::ckValue: {
                const qsizetype start = buffer.size();
                if (!FText.Append(*cell.Value, FTypes[c], true))
                    buffer.append("\\N");
                else
                    Escape(start, c);
                break;
            }
            }
        }
        EndRow();
    }

    void Finish() override
    {
        Send();
        if (!End(nullptr))
            RaisePg(FConn, std::exchange(FFailure, nullptr), FContext);
    }

private:
    void EndRow()
    {
        FText.Buffer.append('\n');
        if (++FRows == FRowsPerPiece || FText.Buffer.size() >= PgCopyPiece)
            Send();
    }

    // Text in the copy format, escaped on its way into the buffer.
    void AppendEscaped(const char* text, qsizetype size, int column)
    {
        QByteArray& buffer = FText.Buffer;
        const qsizetype at = buffer.size();
        buffer.resize(at + 2 * size);
        char* out = buffer.data() + at;
        for (const char* p = text; p != text + size; ++p) {
            switch (*p) {
            case '\\': *out++ = '\\'; *out++ = '\\'; break;
            case '\n': *out++ = '\\'; *out++ = 'n'; break;
            case '\r': *out++ = '\\'; *out++ = 'r'; break;
            case '\t': *out++ = '\\'; *out++ = 't'; break;
            case '\0': buffer.resize(at); RaiseZeroCharacter(FColumns.at(column), FContext);
            default: *out++ = *p;
            }
        }
        buffer.resize(out - buffer.constData());
    }

    // Bytes in the text form of binary data ("\x" and two hex digits a byte), its
    // backslash escaped for the copy format.
    void AppendHex(const char* bytes, qsizetype size)
    {
        static constexpr char Digits[] = "0123456789abcdef";
        QByteArray& buffer = FText.Buffer;
        const qsizetype at = buffer.size();
        buffer.resize(at + 3 + 2 * size);
        char* out = buffer.data() + at;
        *out++ = '\\';
        *out++ = '\\';
        *out++ = 'x';
        for (qsizetype i = 0; i < size; ++i) {
            const auto byte = static_cast<unsigned char>(bytes[i]);
            *out++ = Digits[byte >> 4];
            *out++ = Digits[byte & 15];
        }
    }

    void Send()
    {
        if (FText.Buffer.isEmpty())
            return;
        if (PQputCopyData(FConn, FText.Buffer.constData(), int(FText.Buffer.size())) != 1) {
            End("failed");
            RaisePg(FConn, std::exchange(FFailure, nullptr), FContext);
        }
        FText.Buffer.resize(0);
        FRows = 0;
    }

    // Ends the copy (calls it off with a reason); false when the server refused it,
    // its answer then in FFailure.
    bool End(const char* reason)
    {
        FCopying = false;
        PQputCopyEnd(FConn, reason);
        while (PGresult* result = PQgetResult(FConn)) {
            if (!FFailure && PQresultStatus(result) != PGRES_COMMAND_OK)
                FFailure = result;
            else
                PQclear(result);
        }
        return !FFailure && PQstatus(FConn) == CONNECTION_OK;
    }

    // The copy format's escapes for the value just appended from start.
    void Escape(qsizetype start, int column)
    {
        QByteArray& buffer = FText.Buffer;
        const auto special = [](char c) { return c == '\\' || c == '\n' || c == '\r' || c == '\t' || c == '\0'; };
        qsizetype i = start;
        const qsizetype end = buffer.size();
        while (i < end && !special(buffer.at(i)))
            ++i;
        if (i == end)
            return;
        const QByteArray rest = buffer.mid(i);
        buffer.resize(i);
        for (const char c : rest) {
            switch (c) {
            case '\\': buffer.append("\\\\"); break;
            case '\n': buffer.append("\\n"); break;
            case '\r': buffer.append("\\r"); break;
            case '\t': buffer.append("\\t"); break;
            // The server reads no character 0 in text: a value holding one would
            // arrive changed.
            case '\0': RaiseZeroCharacter(FColumns.at(column), FContext);
            default: buffer.append(c);
            }
        }
    }

    PGconn* FConn;
    QStringList FColumns;
    QString FContext;
    int FColumnCount;
    int FRowsPerPiece;
    std::vector<Oid> FTypes;
    TPgValueText FText;
    int FRows = 0;
    bool FCopying = false;
    PGresult* FFailure = nullptr;
};

// Several rows per prepared INSERT, for targets that take no COPY.
class TPgBackEnd final : public TBulkInsert::TBackEnd {
public:
    TPgBackEnd(PGconn* conn, const QString& table, const QStringList& columns, std::vector<Oid> types, const QString& context)
        : FConn(conn), FTable(table), FColumns(columns), FContext(context), FColumnCount(int(columns.size())),
          FRowsPerStatement(RowsFor(PgParamsPerStatement, columns.size())), FTypes(std::move(types))
    {
        FFull = Prepare(FRowsPerStatement);
        FFormats.reserve(size_t(FRowsPerStatement) * FColumnCount);
        for (int r = 0; r < FRowsPerStatement; ++r)
            for (int c = 0; c < FColumnCount; ++c)
                FFormats.push_back(FTypes[c] == PgBytea ? 1 : 0);
        FStart.reserve(FFormats.size());
        FLength.reserve(FFormats.size());
    }

    ~TPgBackEnd() override
    {
        Drain();
        // A failed transaction refuses every statement until it is rolled back: the
        // next inserter on the connection releases them.
        if (PQtransactionStatus(FConn) == PQTRANS_INERROR) {
            const std::lock_guard lock(OrphanLock);
            for (const QByteArray& name : std::as_const(FPrepared))
                Orphans.insert(name);
            return;
        }
        for (const QByteArray& name : std::as_const(FPrepared))
            PQclear(PQexec(FConn, QByteArray("DEALLOCATE " + name).constData()));
    }

    int RowsPerStatement() const override { return FRowsPerStatement; }

    using TBulkInsert::TBackEnd::Add;
    void Add(const QVariantList& row) override
    {
        for (int c = 0; c < FColumnCount; ++c)
            Append(row.at(c), c);
        if (++FRows == FRowsPerStatement) {
            Wait();
            Send(FFull);
        }
    }

    void Finish() override
    {
        Wait();
        if (FRows > 0) {
            Send(Prepare(FRows));
            Wait();
        }
    }

private:
    QByteArray Prepare(int rows)
    {
        static std::atomic<int> counter = 0;
        const QByteArray name = "qm_bulk_" + QByteArray::number(++counter);
        PGresult* prepared = PQprepare(FConn, name.constData(), InsertText(FTable, FColumns, rows, true).toUtf8().constData(), 0, nullptr);
        if (PQresultStatus(prepared) != PGRES_COMMAND_OK)
            RaisePg(FConn, prepared, FContext);
        PQclear(prepared);
        FPrepared << name;
        return name;
    }

    void Send(const QByteArray& statement)
    {
        const size_t count = FStart.size();
        FValues.resize(count);
        for (size_t i = 0; i < count; ++i)
            FValues[i] = FLength[i] < 0 ? nullptr : FText.Buffer.constData() + FStart[i];
        if (!PQsendQueryPrepared(FConn, statement.constData(), int(count), FValues.data(), FLength.data(), FFormats.data(), 0))
            RaisePg(FConn, nullptr, FContext);
        FInFlight = true;
        // libpq holds its own copy of the values now.
        FRows = 0;
        FText.Buffer.resize(0);
        FStart.clear();
        FLength.clear();
    }

    // Waits for the batch on the server; raises its failure.
    void Wait()
    {
        if (!FInFlight)
            return;
        FInFlight = false;
        PGresult* failure = nullptr;
        while (PGresult* result = PQgetResult(FConn)) {
            if (!failure && PQresultStatus(result) != PGRES_COMMAND_OK)
                failure = result;
            else
                PQclear(result);
        }
        if (failure)
            RaisePg(FConn, failure, FContext);
        if (PQstatus(FConn) != CONNECTION_OK)
            RaisePg(FConn, nullptr, FContext);
    }

    void Drain()
    {
        if (!FInFlight)
            return;
        FInFlight = false;
        while (PGresult* result = PQgetResult(FConn))
            PQclear(result);
    }

    void Append(const QVariant& v, int column)
    {
        QByteArray& buffer = FText.Buffer;
        const qsizetype start = buffer.size();
        const Oid type = FTypes[column];
        if (!FText.Append(v, type, false)) {
            FStart.push_back(0);
            FLength.push_back(-1);
            return;
        }
        const qsizetype length = buffer.size() - start;
        if (type != PgBytea) {
            // The server reads a text value up to its first zero byte: a value
            // holding one would arrive cut short.
            if (std::memchr(buffer.constData() + start, 0, size_t(length)))
                RaiseZeroCharacter(FColumns.at(column), FContext);
            buffer.append('\0');
        }
        FStart.push_back(start);
        FLength.push_back(int(length));
    }

    PGconn* FConn;
    QString FTable;
    QStringList FColumns;
    QString FContext;
    int FColumnCount;
    int FRowsPerStatement;
    std::vector<Oid> FTypes;       // per column, as the server types its parameter
    std::vector<int> FFormats;     // per value of a full batch: 1 binary (bytea), 0 text
    QByteArray FFull;              // the statement for a full batch
    QList<QByteArray> FPrepared;   // every statement this inserter prepared
    TPgValueText FText;            // the values of the batch being gathered
    std::vector<qsizetype> FStart;
    std::vector<int> FLength;      // -1: NULL
    std::vector<const char*> FValues;
    int FRows = 0;
    bool FInFlight = false;
};

}

TBulkInsert::TBulkInsert(QSqlDatabase db, const QString& table, const QStringList& columns, const QString& context)
{
    switch (TEngineDialect::Of(db).NativeApi()) {
    case TNativeApi::Postgres:
        if (PGconn* conn = PgConnection(db)) {
            TPgTarget target = DescribeTarget(conn, table, columns, context);
            if (target.TakesCopy)
                FBackEnd = std::make_unique<TPgCopyBackEnd>(conn, table, columns, std::move(target.Types), context);
            else
                FBackEnd = std::make_unique<TPgBackEnd>(conn, table, columns, std::move(target.Types), context);
            return;
        }
        break;
    case TNativeApi::Sqlite:
        if (sqlite3* lite = SqliteHandle(db)) {
            FBackEnd = std::make_unique<TSqliteBackEnd>(lite, table, columns, context);
            return;
        }
        break;
    case TNativeApi::None:
        break;
    }
    FBackEnd = std::make_unique<TQtBackEnd>(std::move(db), table, columns, context);
}

TBulkInsert::~TBulkInsert() = default;

int TBulkInsert::RowsPerStatement() const
{
    return FBackEnd->RowsPerStatement();
}

void TBulkInsert::Add(const QVariantList& row)
{
    FBackEnd->Add(row);
}

void TBulkInsert::Add(std::span<const TRawCell> row)
{
    FBackEnd->Add(row);
}

bool TBulkInsert::TakesCells() const
{
    return FBackEnd->TakesCells();
}

void TBulkInsert::Finish()
{
    FBackEnd->Finish();
}
