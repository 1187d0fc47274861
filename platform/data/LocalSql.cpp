/*
 * Runs SQL against a folder of table files by attaching the files a statement names to an
 * in-memory SQLite connection. Prepare scans the text, finds the table references, has Attach
 * choose or open a connection, and returns the rewritten statement with its files counted as in
 * use. The caller hands the same slot and files to Release when the statement is finished.
 * ExecWrite makes that whole round itself inside a write transaction. CREATE TABLE and DROP TABLE
 * work directly on the files and come back marked Done, without a connection.
 */
#include "platform/data/LocalSql.h"
#include "platform/data/Connection.h"
#include "platform/data/Database.h"
#include "platform/data/LocalTableFile.h"
#include "platform/data/SqlDialect.h"
#include "platform/data/SqlScanner.h"
#include "platform/base/Exception.h"

#include <QFileInfo>
#include <QUrl>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>

using SqlDialect::QuoteSqlite;

// No connection is opened here; Attach opens the first one when a statement needs it. The database
// is referred to, not owned, and must stay valid while statements are prepared.
TLocalSql::TLocalSql(TDatabase* database)
    : FDatabase(database)
{
}

// Closes the connections whatever their InUse counts say, so statements obtained from Prepare must
// be finished by then.
TLocalSql::~TLocalSql()
{
    for (TSlot& slot : FSlots)
        CloseSqlite(slot.Db);
}

namespace {
// Tells Prepare where a comma stops separating tables. In "FROM a, b ORDER BY x, y" the first
// comma introduces table b, but ORDER has ended the clause before the second, so y is not looked
// up as a file.
bool EndsFromClause(const TSqlToken& t)
{
    static const char* words[] = {"WHERE", "GROUP", "ORDER", "HAVING", "LIMIT", "UNION", "EXCEPT",
                                  "INTERSECT", "ON", "USING", "SET", "VALUES", "SELECT", "WINDOW"};
    for (const char* w : words)
        if (t.Is(w))
            return true;
    return t.K == TSqlToken::Punct && (t.Text == u")" || t.Text == u";");
}
}

TLocalSql::TPrepared TLocalSql::Prepare(const QString& sql)
{
    TPrepared out;
    const QList<TSqlToken> tokens = ScanSql(sql);
    const QString folder = FDatabase->LocalFolder();
    // DROP TABLE never reaches SQLite, because dropping a table here means deleting its file.
    if (tokens.size() >= 3 && tokens[0].Is("DROP") && tokens[1].Is("TABLE")) {
        int i = 2;
        bool ifExists = false;
        // More than four tokens are asked for so that tokens[4], the name after IF EXISTS, is
        // there to be read.
        if (tokens.size() > 4 && tokens[2].Is("IF") && tokens[3].Is("EXISTS")) { i = 4; ifExists = true; }
        QString name = tokens[i].Text;
        // The scanner splits t.db into three tokens, so the extension is put back together here.
        if (i + 2 < tokens.size() && tokens[i + 1].Text == u"." && tokens[i + 2].Is("db"))
            name += QStringLiteral(".db");
        if (!LocalTableFile::Exists(folder, name)) {
            if (ifExists) { out.Done = true; return out; }
            throw Exception(QStringLiteral("表 [%1] 不存在.").arg(LocalTableFile::BaseName(name)));
        }
        // Every connection lets go of the file first. If SQLite refuses the detach, the error is
        // raised before the file is touched.
        Detach(LocalTableFile::BaseName(name));
        LocalTableFile::Delete(folder, name);
        out.Done = true;
        return out;
    }
    if (tokens.size() >= 3 && tokens[0].Is("CREATE") && tokens[1].Is("TABLE")) {
        out.Done = CreateTable(sql);
        return out;
    }
    // Find the table references and rewrite file names to table names.
    struct TRef { int Start, Length; QString Base; };
    QList<TRef> refs;
    bool inFrom = false;
    int selects = 0;
    // Cleared by a JOIN or a comma in the FROM clause. The number of files cannot show this: "FROM
    // a x, a y" uses one file but two sources.
    bool singleSource = true;
    for (int i = 0; i < tokens.size(); ++i) {
        const TSqlToken& t = tokens[i];
        if (t.Is("SELECT")) ++selects;
        if (t.Is("JOIN")) singleSource = false;
        bool isRef = false;
        if (i > 0) {
            const TSqlToken& p = tokens[i - 1];
            // A table name follows one of these words or a comma inside FROM. TABLE counts from
            // the second token on, as in ALTER TABLE t.
            isRef = p.Is("FROM") || p.Is("JOIN") || p.Is("INTO") || p.Is("UPDATE")
                 || (p.Is("TABLE") && i > 1) || (inFrom && p.K == TSqlToken::Punct && p.Text == u",");
            if (inFrom && p.K == TSqlToken::Punct && p.Text == u",")
                singleSource = false;
        }
        if (t.Is("FROM")) inFrom = true;
        else if (EndsFromClause(t)) inFrom = false;
        if (!isRef || (t.K != TSqlToken::Word && t.K != TSqlToken::QuotedName && t.K != TSqlToken::String))
            continue;
        QString name = t.Text;
        int length = t.Length;
        if (i + 2 < tokens.size() && tokens[i + 1].Text == u"." && tokens[i + 1].K == TSqlToken::Punct) {
            if (!tokens[i + 2].Is("db"))
                continue;  // qualified by a schema: left as written
            name += QStringLiteral(".db");
            // The replaced stretch runs from the name to the end of the extension. In "SELECT *
            // FROM a.db, b" the name starts at 14 and db at 16 with length 2, giving 16 + 2 - 14 =
            // 4 characters.
            length = tokens[i + 2].Start + tokens[i + 2].Length - t.Start;
        }
        // A name without a file, such as one defined by a WITH clause, stays as written and is
        // left for SQLite to resolve.
        if (!LocalTableFile::Exists(folder, name))
            continue;
        // The base name is taken from the file found on disk, so a reference differing in case is
        // rewritten to the file's own spelling.
        refs.append({t.Start, length, LocalTableFile::BaseName(QFileInfo(LocalTableFile::PathOf(folder, name)).fileName())});
    }
    // A file named several times is listed once, so it takes one place on the connection and adds
    // one to its use count, which Release takes off again.
    QStringList files;
    for (const TRef& r : refs)
        if (!files.contains(r.Base, Qt::CaseInsensitive))
            files << r.Base;
    if (files.size() > MaxFiles)
        throw Exception(QStringLiteral("一个本地SQL语句最多只能使用 %1 个表文件,该语句用到了 %2 个.")
                            .arg(MaxFiles).arg(files.size()));
    out.Slot = Attach(files);
    // Taken after Attach has returned, because Attach may append to FSlots and so move its
    // elements.
    TSlot& slot = FSlots[out.Slot];
    for (const QString& f : files)
        ++slot.InUse[f.toUpper()];
    out.Db = slot.Db;
    out.Files = files;
    QString text = sql;
    // Replaced from the last reference to the first, so a change of length does not shift the
    // Start positions still to be used.
    for (int i = int(refs.size()) - 1; i >= 0; --i)
        text.replace(refs[i].Start, refs[i].Length, QuoteSqlite(refs[i].Base));
    out.Sql = text;
    // The table is reported for a statement that has one SELECT, one source and one file;
    // otherwise UpdateTable stays empty.
    if (selects == 1 && singleSource && files.size() == 1 && !tokens.isEmpty() && tokens[0].Is("SELECT"))
        out.UpdateTable = QuoteSqlite(files.first());
    return out;
}

void TLocalSql::Release(int slot, const QStringList& files)
{
    // A statement marked Done has slot -1 and holds nothing.
    if (slot < 0 || slot >= FSlots.size())
        return;
    QHash<QString, int>& inUse = FSlots[slot].InUse;
    for (const QString& f : files) {
        auto it = inUse.find(f.toUpper());
        // An entry is erased at zero because Attach tests whether the key is present, not its
        // count. The file itself stays attached for later statements.
        if (it != inUse.end() && --it.value() <= 0)
            inUse.erase(it);
    }
}

int TLocalSql::Attach(const QStringList& tables)
{
    // The connection that holds most of the files already and has room for the rest.
    int best = -1, bestShared = -1;
    // Busy counts files held by other statements, which cannot be detached. With 7 of them and 3
    // tables wanted, 7 + 3 = 10 fits; with 8 the connection is passed over. Among those that fit,
    // the most shared files win, and the earliest connection on a tie.
    for (int i = 0; i < FSlots.size(); ++i) {
        const TSlot& slot = FSlots[i];
        int shared = 0, busy = 0;
        for (const QString& t : tables)
            shared += slot.Attached.contains(t, Qt::CaseInsensitive) ? 1 : 0;
        for (const QString& a : slot.Attached)
            busy += (slot.InUse.contains(a.toUpper()) && !tables.contains(a, Qt::CaseInsensitive)) ? 1 : 0;
        if (busy + tables.size() <= MaxFiles && shared > bestShared) {
            best = i;
            bestShared = shared;
        }
    }
    // With no suitable connection a new one is opened. It always has room, since Prepare refuses
    // statements with more than MaxFiles files.
    if (best < 0) {
        TSlot slot;
        slot.Db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), NewConnectionName(QStringLiteral("local")));
        slot.Db.setDatabaseName(QStringLiteral(":memory:"));
        // URI names are switched on for the immutable form of the ATTACH below.
        slot.Db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1;QSQLITE_OPEN_URI").arg(SqliteBusyTimeoutMs));
        if (!slot.Db.open())
            RaiseSqlError(QStringLiteral("不能打开本地数据库 [%1]").arg(FDatabase->DisplayName()), slot.Db.lastError());
        SetSqliteBusyWait(slot.Db);
        FSlots.append(slot);
        best = int(FSlots.size()) - 1;
    }
    TSlot& slot = FSlots[best];
    // A file another process replaced is attached again where no statement holds it.
    for (const QString& t : tables)
        if (slot.Attached.contains(t, Qt::CaseInsensitive) && !slot.InUse.contains(t.toUpper())
            && TFileIdentity::Of(LocalTableFile::PathOf(FDatabase->LocalFolder(), t)) != slot.Files.value(t.toUpper()))
            DetachFrom(slot, t);
    // Worked out after stale files were detached, so a replaced file counts as missing and is
    // attached afresh.
    QStringList missing;
    for (const QString& t : tables)
        if (!slot.Attached.contains(t, Qt::CaseInsensitive))
            missing << t;
    // Make room by detaching files no open statement holds, oldest first.
    for (int i = 0; i < slot.Attached.size() && slot.Attached.size() + missing.size() > MaxFiles;) {
        const QString t = slot.Attached[i];
        if (!tables.contains(t, Qt::CaseInsensitive) && !slot.InUse.contains(t.toUpper())) {
            DetachFrom(slot, t);
            continue;
        }
        ++i;
    }
    for (const QString& t : missing) {
        // Checked as a table file first, and known by the file it was when attached.
        const std::optional<TFileIdentity> file = LocalTableFile::Open(FDatabase->LocalFolder(), t).Identity();
        const QString path = LocalTableFile::PathOf(FDatabase->LocalFolder(), t);
        QSqlQuery q(slot.Db);
        // The path is bound as a value, while the schema name has to be written into the text as a
        // quoted identifier.
        q.prepare(QStringLiteral("ATTACH DATABASE ? AS %1").arg(QuoteSqlite(t)));
        // A folder the user cannot write to (a CD, a shared archive) holds files no
        // one changes meanwhile; read as such, they need no log files beside them.
        if (!QFileInfo(FDatabase->LocalFolder()).isWritable())
            q.addBindValue(QString(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("?immutable=1")));
        else
            q.addBindValue(path);
        if (!q.exec())
            RaiseSqlError(QStringLiteral("不能打开表文件 [%1]").arg(path), q.lastError());
        slot.Attached << t;
        if (file)
            slot.Files.insert(t.toUpper(), *file);
    }
    return best;
}

void TLocalSql::DetachFrom(TSlot& slot, const QString& table)
{
    for (int i = 0; i < slot.Attached.size(); ++i) {
        if (slot.Attached[i].compare(table, Qt::CaseInsensitive) != 0)
            continue;
        // A file whose name another file has taken must not take in the log the
        // two now share.
        const QString key = table.toUpper();
        const bool replaced = TFileIdentity::Of(LocalTableFile::PathOf(FDatabase->LocalFolder(), table)) != slot.Files.value(key);
        SetNoCheckpointOnClose(slot.Db, replaced);
        QSqlQuery q(slot.Db);
        const bool ok = q.exec(QStringLiteral("DETACH DATABASE %1").arg(QuoteSqlite(slot.Attached[i])));
        // Switched back before any error is raised, so the setting does not stay on for the
        // connection's other files.
        SetNoCheckpointOnClose(slot.Db, false);
        if (!ok)
            RaiseSqlError(QStringLiteral("表文件 [%1] 正在使用").arg(table), q.lastError());
        slot.Attached.removeAt(i);
        slot.InUse.remove(key);
        slot.Files.remove(key);
        return;
    }
}

bool TLocalSql::FilesCurrent(int slot, const QStringList& files) const
{
    // No slot means no attached files that could have been replaced.
    if (slot < 0 || slot >= FSlots.size())
        return true;
    for (const QString& f : files)
        if (TFileIdentity::Of(LocalTableFile::PathOf(FDatabase->LocalFolder(), f)) != FSlots[slot].Files.value(f.toUpper()))
            return false;
    return true;
}

int TLocalSql::ExecWrite(const QString& sql, const QVariantList& binds)
{
    // Up to four attempts, numbered 0 to 3. Each one prepares the statement anew, so that Attach
    // can take up a replaced file.
    for (int attempt = 0;; ++attempt) {
        const TPrepared p = Prepare(sql);
        if (p.Done)
            return 0;
        // Releases the files on every way out, including exceptions and the retry. On a retry this
        // matters most: Attach reattaches a replaced file only if no statement holds it.
        const auto release = qScopeGuard([&] { Release(p.Slot, p.Files); });
        QSqlDatabase db = p.Db;
        BeginSqliteWrite(db, p.Files.value(0));
        // Checked after the transaction has begun, because another process may replace a file
        // between the attach and the lock.
        if (!FilesCurrent(p.Slot, p.Files)) {
            RollbackSqliteWrite(db);
            if (attempt == 3)
                throw Exception(QStringLiteral("表 [%1] 正被另一用户使用,请稍后再试.").arg(p.Files.value(0)));
            continue;
        }
        QSqlQuery q(db);
        bool ok = binds.isEmpty() ? q.exec(p.Sql) : q.prepare(p.Sql);
        if (ok && !binds.isEmpty()) {
            for (int i = 0; i < binds.size(); ++i)
                q.bindValue(i, binds[i]);
            ok = q.exec();
        }
        if (!ok) {
            const QSqlError err = q.lastError();
            // The query is dropped before the rollback so that no statement is still open on the
            // connection; its error was copied first.
            q = QSqlQuery();
            RollbackSqliteWrite(db);
            RaiseSqlError(QStringLiteral("执行SQL语句时出错"), err);
        }
        // Read before the query is cleared, which would lose the count. The query is then cleared
        // so that the commit does not meet an open statement.
        const int rows = q.numRowsAffected();
        q = QSqlQuery();
        CommitSqliteWrite(db, p.Files.value(0));
        return rows;
    }
}

void TLocalSql::Detach(const QString& table)
{
    for (TSlot& slot : FSlots)
        DetachFrom(slot, table);
}

// CREATE TABLE name (column type [(n[,m])] [NOT NULL] [PRIMARY KEY], ...,
// [PRIMARY KEY (a, b)]) makes a table file with the matching field types.
bool TLocalSql::CreateTable(const QString& sql)
{
    // A small parser with i as its one cursor. Reads through value() give an empty token past the
    // end, so a statement cut short does not read outside the list.
    const QList<TSqlToken> t = ScanSql(sql);
    int i = 2;
    QString name = t.value(i).Text;
    ++i;
    if (i + 1 < t.size() && t[i].Text == u"." && t[i + 1].Is("db")) i += 2;
    if (i >= t.size() || t[i].Text != u"(")
        throw Exception(QStringLiteral("CREATE TABLE 语句无效: [%1].").arg(sql));
    ++i;
    TFieldDefs fields;
    QStringList primary;
    // Starts on the opening parenthesis and leaves i just past the closing one, collecting the
    // names between them: (a, b) yields a and b.
    auto readList = [&](QStringList* out) {
        if (t.value(i).Text != u"(")
            throw Exception(QStringLiteral("CREATE TABLE 语句无效: [%1].").arg(sql));
        ++i;
        while (i < t.size() && t[i].Text != u")") {
            if (t[i].K == TSqlToken::Word || t[i].K == TSqlToken::QuotedName)
                *out << t[i].Text;
            ++i;
        }
        ++i;
    };
    while (i < t.size() && t[i].Text != u")") {
        if (t[i].Is("PRIMARY") && t.value(i + 1).Is("KEY")) {
            i += 2;
            readList(&primary);
        } else if (t[i].Is("CONSTRAINT") || t[i].Is("UNIQUE")) {
            while (i < t.size() && t[i].Text != u"," && t[i].Text != u")") {
                if (t[i].Text == u"(") { QStringList skip; readList(&skip); continue; }
                ++i;
            }
        } else {
            const QString col = t[i].Text;
            ++i;
            QString type;
            // Type words are joined with spaces up to the first constraint word, so DOUBLE
            // PRECISION NOT NULL gives the type "DOUBLE PRECISION".
            while (i < t.size() && t[i].K == TSqlToken::Word && !t[i].Is("NOT") && !t[i].Is("PRIMARY")
                   && !t[i].Is("NULL") && !t[i].Is("DEFAULT") && !t[i].Is("UNIQUE"))
                type += (type.isEmpty() ? QString() : QStringLiteral(" ")) + t[i++].Text;
            // Length and scale are appended without spaces: DECIMAL (10, 2) becomes
            // "DECIMAL(10,2)" before FieldTypeOfDecl reads it.
            if (t.value(i).Text == u"(") {
                type += u'(';
                ++i;
                while (i < t.size() && t[i].Text != u")")
                    type += t[i++].Text;
                type += u')';
                ++i;
            }
            bool required = false;
            while (i < t.size() && t[i].Text != u"," && t[i].Text != u")") {
                if (t[i].Is("NOT") && t.value(i + 1).Is("NULL")) { required = true; ++i; }
                // A key declared on the column itself goes into the same list as a separate
                // PRIMARY KEY clause.
                if (t[i].Is("PRIMARY")) primary << col;
                ++i;
            }
            int size = 0;
            const TFieldType ft = SqlDialect::FieldTypeOfDecl(type, &size);
            fields.Add(col, ft, FieldTypeHasSize(ft) ? size : 0, required);
        }
        if (i < t.size() && t[i].Text == u",")
            ++i;
    }
    TIndexDefs indexes;
    // The key has no name, and its columns are joined with semicolons: a and b become "a;b".
    if (!primary.isEmpty())
        indexes.Add(QString(), primary.join(u';'), ixPrimary);
    const QString folder = FDatabase->LocalFolder();
    // Refused here because LocalTableFile::Create would replace the content of an existing table.
    if (LocalTableFile::Exists(folder, name))
        throw Exception(QStringLiteral("表 [%1] 已经存在.").arg(LocalTableFile::BaseName(name)));
    LocalTableFile::Create(folder, name, fields, indexes);
    return true;
}
