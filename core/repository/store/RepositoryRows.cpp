#include "core/repository/store/RepositoryRows.h"
#include "core/repository/store/FindPatterns.h"
#include "core/repository/store/FolderTreeText.h"
#include "core/repository/store/ItemNames.h"
#include "core/repository/store/StoreStatements.h"
#include "core/common/db/DocumentStore.h"
#include "core/common/db/SqlMonitor.h"
#include "core/common/settings/OptionSet.h"
#include "platform/data/Connection.h"
#include "platform/data/EngineDialect.h"
#include "platform/data/Field.h"
#include "platform/data/PiecedBytesReader.h"
#include "platform/data/PiecedBytesWrite.h"
#include "platform/data/Query.h"
#include "platform/data/SqliteBlobReader.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <atomic>
#include <sqlite3.h>

namespace {

// How many identities may be found taken in a row (rows stored ahead of this
// clock by a copy), and how often a write may fail while its identity is free
// (another writer held it for a moment) before the failure is the database's.
constexpr int MaxTakenIds = 100000;
constexpr int MaxFreeIdFailures = 10;

// The copies of this process that hold new folders: a left-over search of this
// process does not take their rows for left-overs (a lock of one process's session
// does not keep the process itself out).
std::atomic<int> copiesHoldingFolders{0};

class TNewFoldersHold final : public TTableLock {
public:
    explicit TNewFoldersHold(std::unique_ptr<TTableLock> lock) : FLock(std::move(lock)) { ++copiesHoldingFolders; }
    ~TNewFoldersHold() override { --copiesHoldingFolders; }

private:
    std::unique_ptr<TTableLock> FLock;
};

const QString TreeKey = QStringLiteral(" where A1 = 'QM__ORDER'");

TCustomConnection* ConnectionOf(const QString& alias)
{
    TQuery probe;
    probe.SetDatabaseName(alias);
    return probe.ResolveConnection();
}

// One statement on the database, logged for the SQL monitor before it runs.
class TStatement {
public:
    TStatement(const QString& alias, const QString& sql)
    {
        FQuery.SetDatabaseName(alias);
        FQuery.SetSQL(sql);
        LogSql(sql);
    }
    TStatement& Bind(const QString& name, TFieldType type, const QVariant& value)
    {
        TParam& param = FQuery.ParamByName(name);
        param.DataType = type;
        param.Value = value;
        return *this;
    }
    int Exec() { return FQuery.ExecSQL(); }
    TQuery& Open()
    {
        FQuery.Open();
        return FQuery;
    }

private:
    TQuery FQuery;
};

TRepositoryId IdOf(const TQuery& q, const char* date, const char* time)
{
    return {int(q.FieldByName(QLatin1String(date))->AsInteger()), int(q.FieldByName(QLatin1String(time))->AsInteger())};
}

TDocumentEntry EntryOf(const TQuery& q)
{
    return {IdOf(q, "A1", "A2"), q.FieldByName(QStringLiteral("A3"))->AsString(), q.FieldByName(QStringLiteral("A4"))->AsInteger()};
}

// Picks among the rows a name's look-up gives, in their order: the row of the same
// spelling, else the first whose name matches with Latin letters in any case.
class TNamedPick {
public:
    explicit TNamedPick(const QString& name) : FName(name) {}
    // Whether the row of that stored name is now the pick.
    bool Takes(const QString& stored)
    {
        if (FExact)
            return false;
        FExact = stored == FName;
        if (!FExact && (FAny || !SameItemName(stored, FName)))
            return false;
        FAny = true;
        return true;
    }
    // The row of the same spelling is found: no later row can be the pick.
    bool Exact() const { return FExact; }

private:
    const QString& FName;
    bool FAny = false;
    bool FExact = false;
};

// Runs the look-up of a name (its parameter, the name first among its columns) on
// a reader's own connection, handing `take` the row TNamedPick picks, if any.
void PickNamedRow(QSqlDatabase& db, const QString& sql, const QString& name, const std::function<void(const QSqlQuery&)>& take)
{
    LogSql(sql);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        RaiseSqlError(QStringLiteral("读取文档 [%1] 时出错").arg(name), q.lastError());
    q.bindValue(0, name);
    if (!q.exec())
        RaiseSqlError(QStringLiteral("读取文档 [%1] 时出错").arg(name), q.lastError());
    TNamedPick pick(name);
    while (!pick.Exact() && q.next())
        if (pick.Takes(q.value(0).toString()))
            take(q);
}

QList<TDocumentEntry> Entries(TQuery& q)
{
    QList<TDocumentEntry> out;
    for (q.First(); !q.Eof(); q.Next())
        out.append(EntryOf(q));
    return out;
}

// The row the query stands on, read under identity `id`; nothing for no row.
std::optional<TDocumentRow> DocumentRowOf(TQuery& q, const TRepositoryId& id)
{
    if (q.IsEmpty())
        return std::nullopt;
    TDocumentRow row;
    row.Id = id;
    row.Name = q.FieldByName(QStringLiteral("A3"))->AsString();
    row.Size = q.FieldByName(QStringLiteral("A4"))->AsInteger();
    row.LastRun = q.FieldByName(QStringLiteral("A5"))->Value();
    row.Number = q.FieldByName(QStringLiteral("A6"))->Value();
    row.Folder = IdOf(q, "A7", "A8");
    row.Content = q.FieldByName(QStringLiteral("A9"))->AsBytes();
    return row;
}

// A text column of the row a SQLite statement stands on.
QString ColumnText(sqlite3_stmt* stmt, int column)
{
    return QString(static_cast<const QChar*>(sqlite3_column_text16(stmt, column)),
                   sqlite3_column_bytes16(stmt, column) / qsizetype(sizeof(QChar)));
}

// The condition on the documents of a name (?3) in a folder (?1, ?2) of a SQLite
// file, on the index of the names rather than among the rows with their contents.
QString FolderNameCondition()
{
    return QStringLiteral(" where rowid in (select rowid from QM__ORDER where A7=?1 and A8=?2 and upper(A3)=upper(?3))");
}

void BindFolderName(TStoreStatements::TUse& q, const TRepositoryId& folder, const QString& name)
{
    q.BindInt(1, folder.Date);
    q.BindInt(2, folder.Time);
    q.BindText(3, name);
}

} // namespace

const TEngineDialect& TRepositoryRows::Dialect() const
{
    if (!FDialect)
        FDialect = &ConnectionOf(FAlias)->Dialect();
    return *FDialect;
}

void TRepositoryRows::EnsureFolderIndex() const
{
    // Documents are always looked for by folder: an index on the folder and name
    // keeps that quick in a large repository. Only where the engine takes such an
    // index (not a local table folder, with its own index rules) and the settings
    // let the program make indexes; a database that refuses it is used without.
    if (!Dialect().CreatesIndexIfMissing()
        || ReadOptionInteger(QStringLiteral("DB"), QStringLiteral("CreateIndex"), 1) == 0)
        return;
    try {
        TStatement(FAlias, QStringLiteral("create index if not exists QM__ORFDIX on QM__ORDER (A7,A8,A3)")).Exec();
    } catch (const Exception&) {
    }
}

QString TRepositoryRows::TreeColumn() const
{
    // The bytes also of a text another program stored there, which a text read
    // would decode and change.
    return Dialect().StoredBytes(QStringLiteral("A2"));
}

QString TRepositoryRows::NamedCondition(const TRepositoryId& folder) const
{
    // The engine narrows the rows down (its upper() may fold more than Latin
    // letters; the exact rule is applied to what comes back), on an index of the
    // names rather than among the rows with their contents.
    return Dialect().NarrowedByIndex(QStringLiteral("QM__ORDER"), IdCondition(folder, false) + QStringLiteral(" and upper(A3)=upper(:1)"));
}

TRepositoryRows::TTreeRow TRepositoryRows::ReadTree() const
{
    TTreeRow row;
    const QString sql = QStringLiteral("select ") + TreeColumn() + QStringLiteral(" from QM__ORGAN") + TreeKey;
    try {
        // Read before and after every store: on a SQLite file by its prepared statement.
        if (TStoreStatements* prepared = TStoreStatements::Of(ConnectionOf(FAlias))) {
            TStoreStatements::TUse q = prepared->Use(sql, QStringLiteral("读取资源库的文件夹时出错"));
            row.Exists = q.Step(QStringLiteral("读取资源库的文件夹时出错"));
            if (row.Exists && sqlite3_column_type(q.Stmt(), 0) != SQLITE_NULL)
                row.Text = QByteArray(static_cast<const char*>(sqlite3_column_blob(q.Stmt(), 0)), sqlite3_column_bytes(q.Stmt(), 0));
            return row;
        }
        TStatement statement(FAlias, sql);
        TQuery& q = statement.Open();
        row.Exists = !q.IsEmpty();
        if (row.Exists && !q.Fields(0)->IsNull())
            row.Text = q.Fields(0)->AsBytes();
    } catch (const Exception&) {
        TTable table;
        table.SetDatabaseName(FAlias);
        table.SetTableName(QStringLiteral("QM__ORGAN"));
        if (!table.Exists())
            throw Exception(QStringLiteral("数据库 [%1] 中没有资源库的系统表 QM__ORGAN,不能读写资源库.").arg(FAlias));
        throw;
    }
    return row;
}

bool TRepositoryRows::SwapTree(const TTreeRow& read, const QByteArray& text) const
{
    if (!read.Exists) {
        try {
            TStatement(FAlias, QStringLiteral("insert into QM__ORGAN (A1,A2) values ('QM__ORDER',:1)"))
                .Bind(QStringLiteral("1"), ftBlob, text)
                .Exec();
            return true;
        } catch (const Exception&) {
            // Another writer made the row first.
            if (ReadTree().Exists)
                return false;
            throw;
        }
    }
    if (!read.Text) {
        return TStatement(FAlias, QStringLiteral("update QM__ORGAN set A2=:1") + TreeKey + QStringLiteral(" and A2 is null"))
                   .Bind(QStringLiteral("1"), ftBlob, text)
                   .Exec() == 1;
    }
    return TStatement(FAlias, QStringLiteral("update QM__ORGAN set A2=:1") + TreeKey + QStringLiteral(" and ") + TreeColumn() + QStringLiteral("=:2"))
               .Bind(QStringLiteral("1"), ftBlob, text)
               .Bind(QStringLiteral("2"), ftBlob, *read.Text)
               .Exec() == 1;
}

QList<TDocumentEntry> TRepositoryRows::List(const TRepositoryId& folder) const
{
    TStatement statement(FAlias, QStringLiteral("select A1,A2,A3,A4 from QM__ORDER") + IdCondition(folder, false));
    return Entries(statement.Open());
}

QList<TDocumentEntry> TRepositoryRows::Named(const TRepositoryId& folder, const QString& name) const
{
    QList<TDocumentEntry> out;
    if (TStoreStatements* prepared = TStoreStatements::Of(ConnectionOf(FAlias))) {
        const QString context = QStringLiteral("读取文档 [%1] 时出错").arg(name);
        TStoreStatements::TUse q = prepared->Use(QStringLiteral("select A1,A2,A3,A4 from QM__ORDER") + FolderNameCondition(), context);
        BindFolderName(q, folder, name);
        while (q.Step(context))
            out.append({{sqlite3_column_int(q.Stmt(), 0), sqlite3_column_int(q.Stmt(), 1)}, ColumnText(q.Stmt(), 2),
                        sqlite3_column_int64(q.Stmt(), 3)});
    } else {
        TStatement statement(FAlias, QStringLiteral("select A1,A2,A3,A4 from QM__ORDER") + NamedCondition(folder));
        statement.Bind(QStringLiteral("1"), ftString, name);
        out = Entries(statement.Open());
    }
    out.removeIf([&](const TDocumentEntry& e) { return !SameItemName(e.Name, name); });
    std::stable_partition(out.begin(), out.end(), [&](const TDocumentEntry& e) { return e.Name == name; });
    return out;
}

std::optional<TRepositoryRows::TNamedContent> TRepositoryRows::NamedContent(const TRepositoryId& folder, const QString& name) const
{
    if (TStoreStatements* prepared = TStoreStatements::Of(ConnectionOf(FAlias)))
        return NamedContentOnFile(*prepared, folder, name);
    TStatement statement(FAlias, QStringLiteral("select A3,A9,A1,A2 from QM__ORDER") + NamedCondition(folder));
    statement.Bind(QStringLiteral("1"), ftString, name);
    TQuery& q = statement.Open();
    std::optional<TNamedContent> found;
    TNamedPick pick(name);
    for (q.First(); !q.Eof() && !pick.Exact(); q.Next())
        if (pick.Takes(q.Fields(0)->AsString()))
            found = TNamedContent{IdOf(q, "A1", "A2"), q.Fields(1)->AsBytes()};
    return found;
}

// The row is found through the folder's index: the name of the same spelling by
// one look-up, and only where there is none the names that match in any letter case
// (the second half of the statement, which the engine reaches only then). The
// statement stands on the row while its content is read, so both are of one state
// of the file, and a blob is read straight into the bytes returned.
std::optional<TRepositoryRows::TNamedContent> TRepositoryRows::NamedContentOnFile(TStoreStatements& prepared,
                                                                                 const TRepositoryId& folder,
                                                                                 const QString& name) const
{
    const QString context = QStringLiteral("读取文档 [%1] 时出错").arg(name);
    TStoreStatements::TUse q = prepared.Use(
        QStringLiteral("select A3,rowid,A1,A2,typeof(A9) from QM__ORDER where A7=?1 and A8=?2 and A3=?3 union all "
                       "select A3,rowid,A1,A2,typeof(A9) from QM__ORDER") + FolderNameCondition(), context);
    BindFolderName(q, folder, name);
    TNamedPick pick(name);
    while (q.Step(context)) {
        if (!pick.Takes(ColumnText(q.Stmt(), 0)))
            continue;
        TNamedContent found{{sqlite3_column_int(q.Stmt(), 2), sqlite3_column_int(q.Stmt(), 3)}, QByteArray()};
        const qint64 rowid = sqlite3_column_int64(q.Stmt(), 1);
        const QByteArray type(reinterpret_cast<const char*>(sqlite3_column_text(q.Stmt(), 4)));
        if (type == "blob") {
            sqlite3_blob* blob = nullptr;
            if (sqlite3_blob_open(prepared.Handle(), "main", "QM__ORDER", "A9", rowid, 0, &blob) != SQLITE_OK) {
                sqlite3_blob_close(blob);
                RaiseStoreSqliteError(prepared.Handle(), context);
            }
            const std::unique_ptr<sqlite3_blob, int (*)(sqlite3_blob*)> closer(blob, sqlite3_blob_close);
            found.Content = QByteArray(sqlite3_blob_bytes(blob), Qt::Uninitialized);
            if (sqlite3_blob_read(blob, found.Content.data(), int(found.Content.size()), 0) != SQLITE_OK)
                RaiseStoreSqliteError(prepared.Handle(), context);
        } else if (type != "null") {
            // Text or a number another program put there: its bytes as the engine
            // gives them.
            TStoreStatements::TUse value = prepared.Use(QStringLiteral("select A9 from QM__ORDER where rowid=?1"), context);
            value.BindInt(1, rowid);
            if (value.Step(context))
                found.Content = QByteArray(static_cast<const char*>(sqlite3_column_blob(value.Stmt(), 0)),
                                           sqlite3_column_bytes(value.Stmt(), 0));
        }
        return found;
    }
    return std::nullopt;
}

std::unique_ptr<QIODevice> TRepositoryRows::NamedContentStream(const TRepositoryId& folder, const QString& name) const
{
    const QString file = Dialect().SqliteFileOf(ConnectionOf(FAlias), QStringLiteral("QM__ORDER"));
    if (file.isEmpty() && TPiecedBytesReader::Supported(ConnectionOf(FAlias)))
        return NamedPiecesStream(folder, name);
    if (file.isEmpty()) {
        std::optional<TNamedContent> content = NamedContent(folder, name);
        return content ? BytesDevice(content->Content) : nullptr;
    }
    auto reader = std::make_unique<TSqliteBlobReader>(file, QStringLiteral("文档库"));
    // The value's type, unlike a test for null, is told without reading the value.
    std::optional<qint64> rowid;
    bool null = false;
    PickNamedRow(reader->Db(), QStringLiteral("select A3,rowid,typeof(A9) from QM__ORDER") + NamedCondition(folder), name,
                 [&](const QSqlQuery& q) {
                     rowid = q.value(1).toLongLong();
                     null = q.value(2).toString() == u"null";
                 });
    if (!rowid)
        return nullptr;
    if (null)
        return BytesDevice(QByteArray());
    reader->OpenValue(QStringLiteral("QM__ORDER"), QStringLiteral("A9"), *rowid);
    return reader;
}

std::unique_ptr<QIODevice> TRepositoryRows::NamedPiecesStream(const TRepositoryId& folder, const QString& name) const
{
    auto reader = std::make_unique<TPiecedBytesReader>(ConnectionOf(FAlias), QStringLiteral("文档库"));
    // The length of a value, unlike the value, is told without reading it.
    std::optional<TRepositoryId> id;
    qint64 length = 0;
    PickNamedRow(reader->Db(), QStringLiteral("select A3,A1,A2,octet_length(A9) from QM__ORDER") + NamedCondition(folder), name,
                 [&](const QSqlQuery& q) {
                     id = TRepositoryId{q.value(1).toInt(), q.value(2).toInt()};
                     length = q.value(3).toLongLong();
                 });
    if (!id)
        return nullptr;
    // One state of the database: the identity finds the row as it was found.
    reader->OpenValue(QStringLiteral("QM__ORDER"), QStringLiteral("A9"), IdCondition(*id, true), length);
    return reader;
}

void TRepositoryRows::ForEachRow(const TRepositoryId& folder, const std::function<void(const TDocumentRow&)>& visit) const
{
    // Identities first, then one row at a time, so a large folder is never held whole.
    const QList<TDocumentEntry> entries = List(folder);
    for (const TDocumentEntry& entry : entries)
        if (const std::optional<TDocumentRow> row = Row(folder, entry))
            visit(*row);
}

QString TRepositoryRows::DocumentCondition(const TRepositoryId& folder, const TDocumentEntry& document, int nameParam)
{
    return IdCondition(document.Id, true) + QStringLiteral(" and A7=%1 and A8=%2 and A3=:%3").arg(folder.Date).arg(folder.Time).arg(nameParam);
}

// No other row of the document's name (by the look-up's rule, which may take in a
// few more) is in the folder. Decided in the same statement as the write, so no
// other writer's row can come or go in between. The subquery reads the table the
// statement updates, which some servers behind ODBC refuse: there Replace goes
// without it.
QString TRepositoryRows::NoTwinCondition(const TRepositoryId& folder, const TDocumentEntry& document, int nameParam)
{
    return QStringLiteral(" and not exists (select 1 from QM__ORDER") + IdCondition(folder, false)
           + QStringLiteral(" and upper(A3)=upper(:%1) and not (A1=%2 and A2=%3))").arg(nameParam).arg(document.Id.Date).arg(document.Id.Time);
}

std::optional<TDocumentRow> TRepositoryRows::Row(const TRepositoryId& folder, const TDocumentEntry& document) const
{
    TStatement statement(FAlias, QStringLiteral("select * from QM__ORDER") + DocumentCondition(folder, document, 1));
    return DocumentRowOf(statement.Bind(QStringLiteral("1"), ftString, document.Name).Open(), document.Id);
}

std::optional<TDocumentRow> TRepositoryRows::Row(const TRepositoryId& id) const
{
    TStatement statement(FAlias, QStringLiteral("select * from QM__ORDER") + IdCondition(id, true));
    return DocumentRowOf(statement.Open(), id);
}

std::optional<QVariant> TRepositoryRows::Number(const TRepositoryId& folder, const TDocumentEntry& document) const
{
    TStatement statement(FAlias, QStringLiteral("select A6 from QM__ORDER") + DocumentCondition(folder, document, 1));
    TQuery& q = statement.Bind(QStringLiteral("1"), ftString, document.Name).Open();
    if (q.IsEmpty())
        return std::nullopt;
    return q.Fields(0)->IsNull() ? QVariant() : QVariant(q.Fields(0)->AsInteger());
}

int TRepositoryRows::SetNumber(const TRepositoryId& folder, const TDocumentEntry& document, const QVariant& number) const
{
    return TStatement(FAlias, QStringLiteral("update QM__ORDER set A6=:1") + DocumentCondition(folder, document, 2))
        .Bind(QStringLiteral("1"), ftInteger, number)
        .Bind(QStringLiteral("2"), ftString, document.Name)
        .Exec();
}

QList<TFoundDocument> TRepositoryRows::Find(const TFindPatterns& patterns) const
{
    QStringList values;
    QString condition;
    if (patterns.MatchWhole()) {
        condition = QStringLiteral("upper(A3)=upper(:1)");
        values.append(patterns.Text());
    } else {
        values = patterns.LikePatterns();
        for (qsizetype i = 0; i < values.size(); ++i)
            condition += (i ? QStringLiteral(" or ") : QString())
                         + QStringLiteral("upper(A3) like upper(:%1) escape '%2'").arg(i + 1).arg(QChar(TFindPatterns::LikeEscape));
    }
    TStatement statement(FAlias, QStringLiteral("select A1,A2,A3,A4,A7,A8 from QM__ORDER where ") + condition);
    for (qsizetype i = 0; i < values.size(); ++i)
        statement.Bind(QString::number(i + 1), ftString, values[i]);
    TQuery& q = statement.Open();
    QList<TFoundDocument> found;
    for (q.First(); !q.Eof(); q.Next()) {
        const TDocumentEntry entry = EntryOf(q);
        // The engine's upper() may fold more than Latin letters; whole names follow
        // the rule of the names held in memory.
        if (patterns.MatchWhole() && !SameItemName(entry.Name, patterns.Text()))
            continue;
        found.append({entry, IdOf(q, "A7", "A8")});
    }
    return found;
}

int TRepositoryRows::Count(const TRepositoryId& folder) const
{
    TStatement statement(FAlias, QStringLiteral("select count(*) from QM__ORDER") + IdCondition(folder, false));
    return int(statement.Open().Fields(0)->AsInteger());
}

qint64 TRepositoryRows::TotalSize(const TRepositoryId& folder) const
{
    TStatement statement(FAlias, QStringLiteral("select sum(A4) from QM__ORDER") + IdCondition(folder, false));
    return statement.Open().Fields(0)->AsInteger();
}

bool TRepositoryRows::IdTaken(const TRepositoryId& id) const
{
    TStatement statement(FAlias, QStringLiteral("select count(*) from QM__ORDER") + IdCondition(id, true));
    return statement.Open().Fields(0)->AsInteger() > 0;
}

TRepositoryId TRepositoryRows::WithFreshId(const std::function<void(const TRepositoryId&)>& write) const
{
    int failures = 0;
    for (int taken = 0; taken < MaxTakenIds;) {
        const TRepositoryId id = NextRepositoryId();
        try {
            write(id);
            return id;
        } catch (const Exception&) {
            // Another writer holds the identity, or held it a moment ago (a store of
            // its own that has since moved on to a newer one): the next one is free of
            // it. Any other failure comes again with the next identity.
            if (IdTaken(id))
                ++taken;
            else if (++failures == MaxFreeIdFailures)
                throw;
        }
    }
    RaiseRepositoryBusy();
}

// How a content goes into its row: a large one in pieces where the engine allows
// it, else whole, read once before the first try. A content that cannot be read
// ends the write at once, where the engine's failures are tried again.
struct TRepositoryRows::TPiecesOrWhole {
    TPiecesOrWhole(const TRepositoryRows& rows, TDocumentContent& content)
        : Alias(rows.FAlias),
          // A small content goes whole as a parameter: one statement is quickest there.
          InPieces(content.Size() > TPiecedBytesWrite::PieceSize && TPiecedBytesWrite::Supported(ConnectionOf(rows.FAlias))),
          Whole(InPieces ? QByteArray() : content.Whole())
    {
    }
    // Runs the statement (its text before and after the bytes' value) in a write of
    // its own that fills the row `row` finds; the rows written.
    int Write(TDocumentContent& content, const QString& before, const QString& after, const QVariantList& binds,
              const QString& row) const
    {
        TPiecedBytesWrite write(ConnectionOf(Alias), QStringLiteral("QM__ORDER"), QStringLiteral("A9"), content.Rewound(),
                                content.Size(), QStringLiteral("文档 [%1]").arg(content.Name()));
        try {
            const QString sql = before.arg(write.Table()) + write.Value() + after;
            LogSql(sql);
            const int changed = write.Write(sql, binds, row);
            write.Commit();
            return changed;
        } catch (const Exception& e) {
            if (!write.ContentFailed())
                throw;
            Unreadable = e;
            return 0;
        }
    }
    void RaiseUnreadable() const
    {
        if (Unreadable)
            throw *Unreadable;
    }
    const QString& Alias;
    const bool InPieces;
    const QByteArray Whole;
    mutable std::optional<Exception> Unreadable;
};

TRepositoryId TRepositoryRows::Insert(const TDocumentRow& row) const
{
    TDocumentContent content(row.Content);
    return Insert(row, content);
}

TRepositoryId TRepositoryRows::Insert(const TDocumentRow& row, TDocumentContent& content) const
{
    const TPiecesOrWhole bytes(*this, content);
    const TRepositoryId id = WithFreshId([&](const TRepositoryId& id) {
        const QString values = QStringLiteral(" (A1,A2,A3,A4,A5,A6,A7,A8,A9) values (%1,%2,:1,%3,:2,:3,%4,%5,")
                                   .arg(id.Date).arg(id.Time).arg(content.Size()).arg(row.Folder.Date).arg(row.Folder.Time);
        if (bytes.InPieces) {
            bytes.Write(content, QStringLiteral("insert into %1") + values, QStringLiteral(")"), {row.Name, row.LastRun, row.Number},
                        IdCondition(id, true));
            return;
        }
        TStatement(FAlias, QStringLiteral("insert into QM__ORDER") + values + QStringLiteral(":4)"))
            .Bind(QStringLiteral("1"), ftString, row.Name)
            .Bind(QStringLiteral("2"), ftInteger, row.LastRun)
            .Bind(QStringLiteral("3"), ftInteger, row.Number)
            .Bind(QStringLiteral("4"), ftBlob, bytes.Whole)
            .Exec();
    });
    bytes.RaiseUnreadable();
    return id;
}

std::optional<TRepositoryId> TRepositoryRows::Replace(const TRepositoryId& folder, const TDocumentEntry& document,
                                                      TDocumentContent& content, bool besideTwins) const
{
    const TPiecesOrWhole bytes(*this, content);
    const bool alone = !besideTwins && Dialect().Speaks().NativeApi() != TNativeApi::None;
    int changed = 0;
    const TRepositoryId id = WithFreshId([&](const TRepositoryId& newId) {
        const QString set = QStringLiteral(" set A1=%1,A2=%2,A4=%3,A9=").arg(newId.Date).arg(newId.Time).arg(content.Size());
        if (bytes.InPieces) {
            const QString condition = DocumentCondition(folder, document, 1) + (alone ? NoTwinCondition(folder, document, 2) : QString());
            const QVariantList binds = alone ? QVariantList{document.Name, document.Name} : QVariantList{document.Name};
            changed = bytes.Write(content, QStringLiteral("update %1") + set, condition, binds, IdCondition(newId, true));
            return;
        }
        const QString condition = DocumentCondition(folder, document, 2) + (alone ? NoTwinCondition(folder, document, 3) : QString());
        TStatement statement(FAlias, QStringLiteral("update QM__ORDER") + set + QStringLiteral(":1") + condition);
        statement.Bind(QStringLiteral("1"), ftBlob, bytes.Whole).Bind(QStringLiteral("2"), ftString, document.Name);
        if (alone)
            statement.Bind(QStringLiteral("3"), ftString, document.Name);
        changed = statement.Exec();
    });
    bytes.RaiseUnreadable();
    return changed == 1 ? std::optional<TRepositoryId>(id) : std::nullopt;
}

int TRepositoryRows::Rename(const TRepositoryId& folder, const TDocumentEntry& document, const QString& name) const
{
    return TStatement(FAlias, QStringLiteral("update QM__ORDER set A3=:1") + DocumentCondition(folder, document, 2))
        .Bind(QStringLiteral("1"), ftString, name)
        .Bind(QStringLiteral("2"), ftString, document.Name)
        .Exec();
}

int TRepositoryRows::Delete(const TRepositoryId& folder, const TDocumentEntry& document) const
{
    return TStatement(FAlias, QStringLiteral("delete from QM__ORDER") + DocumentCondition(folder, document, 1))
        .Bind(QStringLiteral("1"), ftString, document.Name)
        .Exec();
}

int TRepositoryRows::DeleteFolder(const TRepositoryId& folder) const
{
    return TStatement(FAlias, QStringLiteral("delete from QM__ORDER") + IdCondition(folder, false)).Exec();
}

void TRepositoryRows::MoveRows(const QList<TDocumentEntry>& documents, const TRepositoryId& from, const TRepositoryId& to) const
{
    for (const TDocumentEntry& document : documents)
        TStatement(FAlias, QStringLiteral("update QM__ORDER set A7=%1,A8=%2").arg(to.Date).arg(to.Time) + DocumentCondition(from, document, 1))
            .Bind(QStringLiteral("1"), ftString, document.Name)
            .Exec();
}

std::unique_ptr<TTableLock> TRepositoryRows::HoldNewFolders() const
{
    return std::make_unique<TNewFoldersHold>(Dialect().LockTable(ConnectionOf(FAlias), QStringLiteral("QM__ORDER"), TTableLock::Shared));
}

int TRepositoryRows::RemoveUnreachable() const
{
    if (copiesHoldingFolders > 0)
        return 0;
    const std::unique_ptr<TTableLock> alone = Dialect().LockTable(ConnectionOf(FAlias), QStringLiteral("QM__ORDER"), TTableLock::TryExclusive);
    if (!alone)
        return 0;
    // The rows' folders first, the tree after: a folder made since the rows were
    // read is in the tree then, and one deleted since has its rows deleted anyway.
    QSet<TRepositoryId> holders;
    {
        TStatement statement(FAlias, QStringLiteral("select distinct A7,A8 from QM__ORDER where A7 is not null and A8 is not null"));
        TQuery& q = statement.Open();
        for (q.First(); !q.Eof(); q.Next())
            holders.insert(IdOf(q, "A7", "A8"));
    }
    const TTreeRow tree = ReadTree();
    if (!tree.Text || tree.Text->isEmpty())
        return 0;
    for (const TFolderLine& line : ReadFolderTreeText(*tree.Text))
        holders.remove(line.Id);
    int removed = 0;
    for (const TRepositoryId& folder : std::as_const(holders))
        removed += DeleteFolder(folder);
    return removed;
}

void RaiseRepositoryBusy()
{
    throw Exception(QStringLiteral("资源库正被其他用户频繁修改,请稍后再试."));
}
