/*
 * Creates, opens, copies, renames, deletes and lists table files, each a SQLite database holding a
 * table of the same name as the file. New content is built in a work file, checkpointed and
 * closed, and then put in place, so an interruption while building leaves the existing table as it
 * was. PutInPlace moves the work file to a free name, but writes into an existing table file under
 * its write lock. Rename puts the old file aside under a name that records the new one, and
 * Recover reads that name to finish or undo an interrupted rename.
 */
#include "platform/data/LocalTableFile.h"
#include "platform/data/Connection.h"
#include "platform/data/FaultPoint.h"
#include "platform/data/LocalTableOrder.h"
#include "platform/data/ReplaceFile.h"
#include "platform/data/SqlDialect.h"
#include "platform/data/TableFileWrite.h"
#include "platform/base/Exception.h"
#include "platform/base/FolderLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <optional>
#include <sqlite3.h>
#include <unistd.h>

using SqlDialect::QuoteSqlite;

namespace LocalTableFile {

namespace {
// Appended to a table's base name to form its file name; comparisons with it ignore case.
const QString Ext = QStringLiteral(".db");
// A table's former file put aside by a rename: ".qm-old-" + the new name in hex + "-".
const QString OldPrefix = QStringLiteral(".qm-old-");
// Work files of earlier versions of these operations.
const QStringList FormerWorkPrefixes = {QStringLiteral(".qm-new-"), QStringLiteral(".qm-ren-"),
                                        QStringLiteral(".qm-copy-"), QStringLiteral(".qm-move-")};

QString NativePath(const QString& p) { return QDir::toNativeSeparators(p); }

void Exec(QSqlQuery& q, const QString& sql, const QString& context)
{
    if (!q.exec(sql))
        RaiseSqlError(context, q.lastError());
}

[[noreturn]] void RaiseInvalid(const QString& path)
{
    throw Exception(QStringLiteral("表文件 [%1] 不是有效的表文件.").arg(NativePath(path)));
}

// The constraint name of the table's primary key, as its CREATE TABLE text gives it.
QString PrimaryKeyName(QSqlDatabase& db, const QString& prefix, const QString& table)
{
    QSqlQuery q(db);
    // The table name stands inside a string literal here, so its single quotes are doubled; prefix
    // is empty or an already quoted schema with its dot.
    q.exec(QStringLiteral("SELECT sql FROM %1sqlite_master WHERE type = 'table' AND name = '%2' COLLATE NOCASE")
               .arg(prefix, QString(table).replace(u'\'', QStringLiteral("''"))));
    if (!q.next())
        return QString();
    static const QRegularExpression constraint(
        QStringLiteral(R"(\bCONSTRAINT\s+("(?:[^"]|"")*"|\[[^\]]*\]|`[^`]*`|[^\s(]+)\s+PRIMARY\s+KEY\b)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = constraint.match(q.value(0).toString());
    if (!m.hasMatch())
        return QString();
    const QString name = m.captured(1);
    // Takes off the outer quotes and turns doubled ones back into single ones, so "my""key" yields
    // my"key.
    if (name.startsWith(u'"'))
        return name.mid(1, name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    if (name.startsWith(u'[') || name.startsWith(u'`'))
        return name.mid(1, name.size() - 2);
    return name;
}

// A SQLite file starts with these 16 bytes; an empty file or anything else under a
// table's name is refused before the engine would make it a database.
bool HasSqliteHeader(const QString& path)
{
    QFile f(path);
    // A folder can carry a table's file name too, so the entry must be a regular file.
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        return false;
    // The length is given because the text holds a zero byte, where a plain string would end after
    // 15 characters. A file shorter than 16 bytes compares unequal.
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

// The name of the table the file holds as its own: the one whose name is base
// without regard to case; empty when there is none.
QString OwnTable(QSqlDatabase& db, const QString& base)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Returns the name in the spelling stored in the file, which may differ in case from the
    // file's name. RenameInside needs that spelling to tell whether anything changes. A failed
    // query gives the same empty result as a missing table.
    q.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"));
    q.addBindValue(base);
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}

// Whether the file is the table's file; anything else under its name may simply go.
bool IsTableFile(const QString& path, const QString& base)
{
    // The header is tested first so that other files are turned down without opening them as
    // databases.
    if (!HasSqliteHeader(path))
        return false;
    try {
        TSqliteFile file(path, TSqliteFile::OpenExisting, QStringLiteral("表文件"));
        return !OwnTable(file.Db(), base).isEmpty();
    } catch (const Exception&) {
        return false;
    }
}

// The one table of a file put aside (its own name was lost with the file's name).
QString OnlyTable(QSqlDatabase& db)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // SQLite's own tables and the order table are left out, since neither is the user's table.
    q.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' AND name <> ?"));
    q.addBindValue(LocalTableOrder::OrderTable);
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}

// Renames the table inside a file; a change of case only goes through a third name.
void RenameInside(QSqlDatabase& db, const QString& from, const QString& to)
{
    // Copies that keep their name end here without touching the schema.
    if (from == to)
        return;
    QSqlQuery q(db);
    const QString context = QStringLiteral("不能把表 [%1] 改名为 [%2]").arg(from, to);
    // SQLite compares table names without regard to case, so renaming orders straight to Orders
    // would be refused as a name already in use. The unique middle name avoids that, and every
    // rename takes both steps. CopyToWork is the one caller, so a failure between them affects the
    // work file and not the original.
    const QString between = QStringLiteral("qm_rename_%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    Exec(q, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(QuoteSqlite(from), QuoteSqlite(between)), context);
    Exec(q, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(QuoteSqlite(between), QuoteSqlite(to)), context);
}

// Every page of `from` into the new file `into`, as one consistent view of it.
void CopyPages(TSqliteFile& from, TSqliteFile& into, const QString& table)
{
    sqlite3_backup* backup = sqlite3_backup_init(into.Handle(), "main", from.Handle(), "main");
    // A failed start leaves its error on the destination connection, which is why the message is
    // read from there.
    if (!backup)
        throw Exception(QStringLiteral("不能复制表 [%1],返回信息 [%2].").arg(table, QString::fromUtf8(sqlite3_errmsg(into.Handle()))));
    int rc;
    // SQLITE_OK means that pages remain. A file of 3000 pages takes steps of 1024, 1024 and 952,
    // and the last one returns SQLITE_DONE. Any other result also ends the loop and is sorted out
    // below.
    while ((rc = sqlite3_backup_step(backup, 1024)) == SQLITE_OK) {
    }
    // Called before the checks so that the backup object is freed on the error paths as well.
    sqlite3_backup_finish(backup);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        throw Exception(QStringLiteral("表 [%1] 正被另一用户使用,请稍后再试.").arg(table));
    if (rc != SQLITE_DONE)
        throw Exception(QStringLiteral("不能复制表 [%1],返回信息 [%2].").arg(table, QString::fromUtf8(sqlite3_errstr(rc))));
}

// The file of an existing table copied to a work file under `newBase` (its own
// name inside too), closed and ready to be put in place.
void CopyToWork(const QString& path, const QString& oldBase, const QString& newBase, TReplaceFile& work)
{
    TSqliteFile from(path, TSqliteFile::OpenExisting, QStringLiteral("表文件"));
    TSqliteFile into(work.WorkPath(), TSqliteFile::Create, QStringLiteral("表文件"));
    // The pages come first, since the copy brings the table in under its old name; the rename then
    // happens inside the copy.
    CopyPages(from, into, oldBase);
    RenameInside(into.Db(), oldBase, newBase);
    // Brings the log into the main file, because the work file alone is put in place. Both files
    // close when the function returns.
    into.Checkpoint();
}

bool IsCompanion(const QString& name)
{
    // These are the files SQLite keeps beside a database: the write-ahead log, its shared memory
    // and the rollback journal.
    return name.endsWith(QStringLiteral("-wal")) || name.endsWith(QStringLiteral("-shm")) || name.endsWith(QStringLiteral("-journal"));
}

QString CompanionBase(const QString& name)
{
    // Cut at the last hyphen, since the table name may contain others: a-b.db-wal belongs to
    // a-b.db.
    return name.left(name.lastIndexOf(u'-'));
}

// A file an interrupted rename put aside: gone when the new name exists (the
// rename was done), else back under its table's name, its only copy.
void RecoverPutAside(const QDir& dir, const QString& name)
{
    const QString path = dir.filePath(name);
    // The prefix is 8 characters long, and hex digits contain no hyphen, so the part up to the
    // next one is the whole new name. From .qm-old-6162-... this takes 6162, which decodes to ab.
    const QString hex = name.mid(OldPrefix.size()).section(u'-', 0, 0);
    const QString newName = QString::fromUtf8(QByteArray::fromHex(hex.toLatin1()));
    if (!newName.isEmpty() && Exists(dir.path(), newName)) {
        TReplaceFile::RemoveWithCompanions(path);
        return;
    }
    QString table;
    {
        // The inner block closes the file before its name is changed below.
        TSqliteFile file(path, TSqliteFile::OpenExisting, QStringLiteral("表文件"));
        table = OnlyTable(file.Db());
    }
    if (table.isEmpty() || Exists(dir.path(), table))
        return;  // kept aside, never listed
    const QString target = dir.filePath(table + Ext);
    // Logs left under the target name belong to a file that is gone; SQLite must not find them
    // beside the restored one.
    for (const QString& c : TReplaceFile::Companions(target))
        QFile::remove(c);
    // A hard link fails if the target name exists, where a rename would overwrite it. The aside
    // name is removed once the link is made; if linking fails, the file stays where it is.
    if (::link(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()) == 0)
        TReplaceFile::RemoveWithCompanions(path);
}
} // namespace

QString BaseName(const QString& tableName)
{
    // Drops surrounding spaces, any folder part and one extension in either case, so
    // "/x/Orders.DB" gives Orders.
    QString n = QFileInfo(tableName.trimmed()).fileName();
    if (n.endsWith(Ext, Qt::CaseInsensitive))
        n.chop(Ext.size());
    return n;
}

QString PathOf(const QString& folder, const QString& tableName)
{
    const QString base = BaseName(tableName);
    QDir dir(folder);
    const QString exact = dir.filePath(base + Ext);
    // The exact spelling wins; the folder is searched without regard to case when it is not found.
    // With no match the exact path is returned, so the result may name a file that does not exist
    // yet.
    if (QFileInfo::exists(exact))
        return exact;
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& e : entries)
        if (e.compare(base + Ext, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return exact;
}

bool Exists(const QString& folder, const QString& tableName)
{
    const QString base = BaseName(tableName);
    // Names starting with a dot are kept for work files and files put aside, so they never count
    // as tables.
    if (base.isEmpty() || base.startsWith(u'.'))
        return false;
    const QFileInfo info(PathOf(folder, tableName));
    // A symbolic link whose target is missing still occupies the name, though exists() is false
    // for it.
    return info.exists() || info.isSymLink();
}

void Validate(const TFieldDefs& fields, const TIndexDefs& indexes)
{
    // Raises on the first broken rule, before any file is made. A table needs at least one field,
    // and field names must differ by more than case.
    if (fields.isEmpty())
        throw Exception(QStringLiteral("字段定义不能为空."));
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].Name.trimmed().isEmpty())
            throw Exception(QStringLiteral("字段定义不能为空."));
        for (int j = 0; j < i; ++j)
            if (fields[j].Name.compare(fields[i].Name, Qt::CaseInsensitive) == 0)
                throw Exception(QStringLiteral("字段名重复."));
    }
    const TIndexDef* primary = nullptr;
    for (const TIndexDef& ix : indexes) {
        if (ix.Options & ixPrimary) {
            if (primary)
                throw Exception(QStringLiteral("表定义中只能有一个主键."));
            primary = &ix;
        }
        for (const QString& f : ix.FieldList())
            if (fields.IndexOf(f) < 0)
                throw Exception(QStringLiteral("索引字段 [%1] 不是表中的字段.").arg(f));
    }
    // A table may have no index at all, but once it has any, one of them must be the primary key.
    if (!indexes.isEmpty() && !primary)
        throw Exception(QStringLiteral("Paradox表索引中必须建立主键."));
    if (primary) {
        // The first field may stand anywhere in the key. With fields a, b, c the key "b;a" passes
        // and "b;c" is refused.
        bool hasFirst = false;
        for (const QString& f : primary->FieldList())
            hasFirst |= f.compare(fields.first().Name, Qt::CaseInsensitive) == 0;
        if (!hasFirst)
            throw Exception(QStringLiteral("该类型的数据库表主键必须包含第一个字段."));
    }
}

void CreateInDb(QSqlDatabase& db, const QString& table, const TFieldDefs& fields,
                const TIndexDefs& indexes, const QString& schema)
{
    // The same code serves a file's own database, with an empty schema, and an attached one.
    const QString prefix = schema.isEmpty() ? QString() : QuoteSqlite(schema) + u'.';
    QStringList cols;
    for (const TFieldDef& f : fields) {
        QString col = QuoteSqlite(f.Name) + u' ' + SqlDialect::SqliteDeclType(f.DataType, f.Size);
        // Auto-increment fields stay nullable because the trigger below fills them after the
        // insert, so the row first goes in with NULL.
        if (f.Required && f.DataType != ftAutoInc)
            col += QStringLiteral(" NOT NULL");
        cols << col;
    }
    // Secondary indexes are collected here and run after CREATE TABLE, since they need the table
    // to exist.
    QStringList deferred;
    for (const TIndexDef& ix : indexes) {
        QStringList keyCols;
        for (const QString& f : ix.FieldList()) {
            QString k = QuoteSqlite(f);
            if (ix.Options & ixCaseInsensitive)
                k += QStringLiteral(" COLLATE NOCASE");
            // Descending order is applied to secondary indexes and ignored for the primary key.
            if ((ix.Options & ixDescending) && !(ix.Options & ixPrimary))
                k += QStringLiteral(" DESC");
            keyCols << k;
        }
        if (ix.Options & ixPrimary) {
            // A named primary index keeps its name as the key's constraint name.
            const QString name = ix.Name.trimmed();
            cols << (name.isEmpty() ? QString() : QStringLiteral("CONSTRAINT %1 ").arg(QuoteSqlite(name)))
                        + QStringLiteral("PRIMARY KEY (%1)").arg(keyCols.join(u','));
            continue;
        }
        QString name = ix.Name.trimmed().isEmpty() ? table + QStringLiteral("_PK") : ix.Name;
        // In CREATE INDEX the schema goes before the index name, and the table after ON must be
        // unqualified.
        deferred << QStringLiteral("CREATE %1INDEX %2%3 ON %4 (%5)")
                        .arg((ix.Options & (ixUnique | ixPrimary)) ? QStringLiteral("UNIQUE ") : QString(),
                             prefix, QuoteSqlite(name), QuoteSqlite(table), keyCols.join(u','));
    }
    QSqlQuery q(db);
    const QString context = QStringLiteral("创建表 [%1] 时出错").arg(table);
    Exec(q, QStringLiteral("CREATE TABLE %1%2 (%3)").arg(prefix, QuoteSqlite(table), cols.join(QStringLiteral(", "))), context);
    for (const QString& sql : deferred)
        Exec(q, sql, context);
    // Auto-increment fields number new rows that come without a value.
    for (const TFieldDef& f : fields) {
        if (f.DataType != ftAutoInc)
            continue;
        // The number is the highest present plus one: after 1, 2 and 5 comes 6. In an empty table
        // the new row is the only one and holds NULL, so IFNULL gives 0 and the field becomes 1. A
        // value supplied by the insert is kept, because the trigger fires on NULL alone.
        Exec(q, QStringLiteral("CREATE TRIGGER %1%2 AFTER INSERT ON %3 WHEN new.%4 IS NULL BEGIN "
                               "UPDATE %3 SET %4 = (SELECT IFNULL(MAX(%4), 0) + 1 FROM %3) WHERE rowid = new.rowid; END")
                 .arg(prefix, QuoteSqlite(table + QStringLiteral("_AUTOINC_") + f.Name), QuoteSqlite(table), QuoteSqlite(f.Name)),
             context);
    }
}

TSqliteFile Open(const QString& folder, const QString& tableName)
{
    const QString base = BaseName(tableName);
    // The checks run from cheap to costly: the name exists, the header fits, the file opens and
    // its own table is inside. The caller receives the file still open.
    if (!Exists(folder, tableName))
        throw Exception(QStringLiteral("表 [%1] 不存在.").arg(base));
    const QString path = PathOf(folder, tableName);
    if (!HasSqliteHeader(path))
        RaiseInvalid(path);
    TSqliteFile file(path, TSqliteFile::OpenExisting, QStringLiteral("表文件"));
    if (OwnTable(file.Db(), base).isEmpty())
        RaiseInvalid(path);
    return file;
}

void Create(const QString& folder, const QString& tableName, const TFieldDefs& fields,
            const TIndexDefs& indexes)
{
    Validate(fields, indexes);
    if (!QFileInfo(folder).isDir())
        throw Exception(QStringLiteral("目录 [%1] 不存在.").arg(NativePath(folder)));
    const QString base = BaseName(tableName);
    if (base.isEmpty() || base.startsWith(u'.'))
        throw Exception(QStringLiteral("表名不能为空."));
    // When the table exists already, its file's spelling is kept, so no second file differing only
    // in case appears.
    TReplaceFile work(folder, FileNameFor(folder, base));
    {
        // The block closes the database before PutInPlace takes the work file.
        TSqliteFile db(work.WorkPath(), TSqliteFile::Create, QStringLiteral("表文件"));
        CreateInDb(db.Db(), base, fields, indexes);
        db.Checkpoint();
    }
    FaultPoint("table-built");
    // An existing table of this name gets the new content, so callers that must not overwrite
    // check Exists beforehand.
    PutInPlace(work, folder, base);
}

QString FileNameFor(const QString& folder, const QString& tableName)
{
    return Exists(folder, tableName) ? QFileInfo(PathOf(folder, tableName)).fileName() : BaseName(tableName) + Ext;
}

void PutInPlace(TReplaceFile& work, const QString& folder, const QString& tableName, TTableFileWrite* held)
{
    if (!Exists(folder, tableName)) {
        // The name was free a moment ago, but another process may take it meanwhile, so the commit
        // is asked not to replace anything.
        work.Commit(TReplaceFile::NoReplace);
        return;
    }
    const QString existing = PathOf(folder, tableName);
    // A folder or a dangling link under the table's name is refused rather than replaced.
    if (!QFileInfo(existing).isFile())
        RaiseInvalid(existing);
    // A file that does not hold the table is replaced as a whole, since there is no table in it to
    // lock.
    if (!IsTableFile(existing, BaseName(tableName))) {
        work.Commit(TReplaceFile::Replace);
        return;
    }
    // A table file keeps its inode: the work file's content goes into it in one
    // transaction under its write lock.
    std::optional<TTableFileWrite> own;
    // A caller that already has the write lock on this table passes it as held. Otherwise a lock
    // is taken here and lives until the function returns. Keeping the inode means that connections
    // other processes have open still refer to the table's file.
    TTableFileWrite* lock = held ? held : &own.emplace(folder, tableName, work.WorkPath());
    lock->ReplaceWithWork();
    lock->Commit();
    FaultPoint("content-committed");
}

void ReadDefs(QSqlDatabase& db, const QString& table, TFieldDefs* fields, TIndexDefs* indexes,
              const QString& schema)
{
    const QString prefix = schema.isEmpty() ? QString() : QuoteSqlite(schema) + u'.';
    QSqlQuery q(db);
    const QString context = QStringLiteral("读取表 [%1] 的结构时出错").arg(table);
    Exec(q, QStringLiteral("PRAGMA %1table_info(%2)").arg(prefix, QuoteSqlite(table)), context);
    // Keyed by position within the primary key, and a QMap returns its values in key order. For
    // columns a, b, c with PRIMARY KEY (c, a), c has position 1 and a has 2, so the result is
    // "c;a", not the column order.
    QMap<int, QString> pkCols;
    TFieldDefs defs;
    while (q.next()) {
        int size = 0;
        const TFieldType type = SqlDialect::FieldTypeOfDecl(q.value(2).toString(), &size);
        const QString name = q.value(1).toString();
        defs.Add(name, type, size, q.value(3).toInt() != 0);
        if (q.value(5).toInt() > 0)
            pkCols.insert(q.value(5).toInt(), name);
    }
    if (defs.isEmpty())
        throw Exception(QStringLiteral("表 [%1] 不存在.").arg(table));
    if (fields)
        *fields = defs;
    // Either output pointer may be null when the caller does not want that part.
    if (!indexes)
        return;
    indexes->clear();
    if (!pkCols.isEmpty())
        indexes->Add(PrimaryKeyName(db, prefix, table), QStringList(pkCols.values()).join(u';'), ixPrimary);
    // Indexes that SQLite makes by itself for key and unique constraints have no SQL text. Leaving
    // them out keeps the primary key from being listed a second time.
    Exec(q, QStringLiteral("SELECT name, sql FROM %1sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
                           "AND tbl_name = '%2' COLLATE NOCASE ORDER BY rowid")
                .arg(prefix, QString(table).replace(u'\'', QStringLiteral("''"))),
         context);
    QList<QPair<QString, bool>> named;
    while (q.next())
        named.append({q.value(0).toString(), q.value(1).toString().trimmed().startsWith(QStringLiteral("CREATE UNIQUE"), Qt::CaseInsensitive)});
    for (const auto& [name, unique] : named) {
        Exec(q, QStringLiteral("PRAGMA %1index_xinfo(%2)").arg(prefix, QuoteSqlite(name)), context);
        QStringList cols;
        bool nocase = false;
        int descending = 0;
        while (q.next()) {
            // index_xinfo also lists columns that are stored in the index without being part of
            // its key.
            if (q.value(5).toInt() == 0)
                continue;  // the rowid of the entry
            cols << q.value(2).toString();
            descending += q.value(3).toInt() != 0 ? 1 : 0;
            // One NOCASE column is enough to mark the whole index as case-insensitive.
            nocase |= q.value(4).toString().compare(QStringLiteral("NOCASE"), Qt::CaseInsensitive) == 0;
        }
        int options = 0;
        if (unique) options |= ixUnique;
        if (nocase) options |= ixCaseInsensitive;
        // Set only when every column is descending: (a DESC, b DESC) counts 2 of 2, while (a DESC,
        // b) counts 1 of 2 and gets no flag.
        if (descending > 0 && descending == cols.size()) options |= ixDescending;
        indexes->Add(name, cols.join(u';'), options);
    }
}

void ReadTableDefs(QSqlDatabase& db, const QString& table, TFieldDefs* fields, TIndexDefs* indexes)
{
    TFieldDefs own;
    // The field list is needed below for the first field's name, so it is read even when the
    // caller passes no fields.
    TFieldDefs* defs = fields ? fields : &own;
    ReadDefs(db, table, defs, indexes);
    if (!indexes || indexes->Primary())
        return;
    // Files made before named primary indexes became keys hold them as the unique
    // index that the local rules demanded: the first one holding the first field.
    for (TIndexDef& ix : *indexes) {
        if (!(ix.Options & ixUnique))
            continue;
        for (const QString& f : ix.FieldList()) {
            if (f.compare(defs->first().Name, Qt::CaseInsensitive) == 0) {
                // Changes the definitions handed back, not the file. With id as the first field, a
                // unique index on "id;no" is reported as the primary key.
                ix.Options = (ix.Options & ~ixUnique) | ixPrimary;
                return;
            }
        }
    }
}

void Delete(const QString& folder, const QString& tableName)
{
    const QString base = BaseName(tableName);
    if (!Exists(folder, tableName))
        throw Exception(QStringLiteral("表 [%1] 不存在.").arg(base));
    const QString path = PathOf(folder, tableName);
    if (!QFileInfo(path).isFile())
        RaiseInvalid(path);
    // Declared outside the condition so that the lock is held until the files are gone. A file
    // that is not a table is removed without one.
    std::optional<TTableFileWrite> lock;
    if (IsTableFile(path, base))
        lock.emplace(folder, tableName);
    // The main file goes before its companions. Stopped in between, only companions without a base
    // remain, and Recover removes those; the other order could leave a table without the log
    // holding its latest changes.
    if (!QFile::remove(path))
        throw Exception(QStringLiteral("不能删除表文件 [%1].").arg(NativePath(path)));
    FaultPoint("table-file-removed");
    for (const QString& c : TReplaceFile::Companions(path))
        QFile::remove(c);
}

void Rename(const QString& folder, const QString& tableName, const QString& newName)
{
    const QString newBase = BaseName(newName);
    if (newBase.isEmpty() || newBase.startsWith(u'.'))
        throw Exception(QStringLiteral("表名不能为空."));
    TTableFileWrite lock(folder, tableName);
    // Path and old name come from the file actually opened, so they carry its spelling on disk.
    const QString path = lock.File().Path();
    const QString oldBase = BaseName(QFileInfo(path).fileName());
    // PathOf ignores case, so renaming orders to Orders finds the present file, and sameFile tells
    // this apart from a clash with another table.
    const QString target = PathOf(folder, newBase);
    const bool sameFile = QFileInfo(target) == QFileInfo(path);
    if (!sameFile && Exists(folder, newBase))
        throw Exception(QStringLiteral("表 [%1] 已经存在.").arg(newBase));
    if (sameFile) {
        // Only the case changes: the file keeps its inode and the table inside its
        // name (names compare without regard to case). The log goes with the old
        // name, so every page is in the file first.
        lock.SettleLog();
        const QString finalPath = QDir(folder).filePath(newBase + Ext);
        if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(finalPath).constData()) != 0)
            throw Exception(QStringLiteral("不能把表 [%1] 改名为 [%2].").arg(oldBase, newBase));
        return;
    }
    TReplaceFile work(folder, newBase + Ext);
    // Copied while the write lock is held. The source name is the one stored inside the file,
    // which may differ in case from oldBase.
    CopyToWork(path, OwnTable(lock.Db(), oldBase), newBase, work);
    FaultPoint("renamed-copy-built");
    lock.SettleLog();
    // The old file steps aside under a name that says where it went; until the new
    // name exists it is the table's only copy, and a clean-up brings it back.
    const QString aside = QDir(folder).filePath(OldPrefix + QString::fromLatin1(newBase.toUtf8().toHex()) + u'-'
                                                + QUuid::createUuid().toString(QUuid::Id128) + Ext);
    // The log was settled before this step because the companions do not move along, so the file
    // put aside must be complete by itself.
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) != 0)
        throw Exception(QStringLiteral("不能把表 [%1] 改名为 [%2].").arg(oldBase, newBase));
    FaultPoint("old-file-put-aside");
    try {
        // If the new name cannot be taken, the old file goes back to its own name and the error is
        // passed on, leaving the table as it was.
        work.Commit(TReplaceFile::NoReplace);
    } catch (...) {
        ::rename(QFile::encodeName(aside).constData(), QFile::encodeName(path).constData());
        throw;
    }
    ::unlink(QFile::encodeName(aside).constData());
    FaultPoint("old-file-removed");
    // Removed last, when nothing bears the old name any more; Recover clears them if this step is
    // not reached.
    for (const QString& c : TReplaceFile::Companions(path))
        QFile::remove(c);
}

void Copy(const QString& folder, const QString& tableName, const QString& targetFolder,
          const QString& targetName, bool replace)
{
    const QString newBase = BaseName(targetName);
    if (newBase.isEmpty() || newBase.startsWith(u'.'))
        throw Exception(QStringLiteral("表名不能为空."));
    QString path, oldBase;
    {
        // Opened for its checks and its real path and table name, then closed; CopyToWork opens
        // the file again itself.
        TSqliteFile source = Open(folder, tableName);
        path = source.Path();
        oldBase = OwnTable(source.Db(), BaseName(tableName));
    }
    // Tested before the work file is built, so a refused copy leaves nothing behind.
    if (!replace && Exists(targetFolder, newBase))
        throw Exception(QStringLiteral("表 [%1] 已经存在.").arg(newBase));
    TReplaceFile work(targetFolder, FileNameFor(targetFolder, newBase));
    CopyToWork(path, oldBase, newBase, work);
    FaultPoint("copy-built");
    PutInPlace(work, targetFolder, newBase);
}

QStringList List(const QString& folder)
{
    QStringList out;
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    // Chosen by name alone, without opening anything. The extension is normalized, so Orders.DB is
    // listed as Orders.db.
    for (const QString& e : entries)
        if (e.endsWith(Ext, Qt::CaseInsensitive) && !e.startsWith(u'.'))
            out << BaseName(e) + Ext;
    std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return out;
}

void Recover(const QString& folder)
{
    // Work files of an operation in progress look just like abandoned ones, so nothing is cleaned
    // unless the folder lock is obtained at once.
    const TFolderLock lock(folder, TFolderLock::TryExclusive);
    if (!lock.Held())
        return;
    const QDir dir(folder);
    // Hidden entries are asked for because work files and files put aside start with a dot.
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : entries) {
        // Errors are caught for each file, so one that cannot be read does not keep the rest from
        // being handled.
        try {
            if (IsCompanion(name)) {
                // A companion whose database still exists is kept, as it may hold changes not yet
                // in the main file.
                if (!QFileInfo::exists(dir.filePath(CompanionBase(name))))
                    QFile::remove(dir.filePath(name));
                continue;
            }
            if (!name.endsWith(Ext, Qt::CaseInsensitive))
                continue;
            if (name.startsWith(OldPrefix)) {
                RecoverPutAside(dir, name);
                continue;
            }
            bool work = name.startsWith(TReplaceFile::WorkPrefix);
            for (const QString& p : FormerWorkPrefixes)
                work |= name.startsWith(p);
            // Work files are deleted rather than finished, because they were never put in place.
            if (work)
                TReplaceFile::RemoveWithCompanions(dir.filePath(name));
        } catch (const Exception&) {
            // A file that cannot be read stays where it is, never listed.
        }
    }
}

} // namespace LocalTableFile
