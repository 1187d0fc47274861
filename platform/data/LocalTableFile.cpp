#include "platform/data/LocalTableFile.h"
#include "platform/data/Connection.h"
#include "platform/data/SqlDialect.h"
#include "platform/ui/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

using SqlDialect::QuoteSqlite;

namespace LocalTableFile {

namespace {
const QString Ext = QStringLiteral(".db");

QString Native(const QString& p) { return QDir::toNativeSeparators(p); }

void Exec(QSqlQuery& q, const QString& sql, const QString& context)
{
    if (!q.exec(sql))
        RaiseSqlError(context, q.lastError());
}

void RemoveFileSet(const QString& path)
{
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    QFile::remove(path + QStringLiteral("-journal"));
}

// Folds the write-ahead log into the file so that the file alone holds the table.
void Checkpoint(const QString& path)
{
    QSqlDatabase db = OpenSqliteFile(path, false, QStringLiteral("表文件"));
    {
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    CloseSqlite(db);
}
} // namespace

QString BaseName(const QString& tableName)
{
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
    if (QFileInfo::exists(exact))
        return exact;
    const QStringList entries = dir.entryList({QStringLiteral("*")}, QDir::Files);
    for (const QString& e : entries)
        if (e.compare(base + Ext, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return exact;
}

bool Exists(const QString& folder, const QString& tableName)
{
    return QFileInfo(PathOf(folder, tableName)).isFile();
}

void Validate(const TFieldDefs& fields, const TIndexDefs& indexes)
{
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
    if (!indexes.isEmpty() && !primary)
        throw Exception(QStringLiteral("Paradox表索引中必须建立主键."));
    if (primary) {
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
    const QString prefix = schema.isEmpty() ? QString() : QuoteSqlite(schema) + u'.';
    QStringList cols;
    for (const TFieldDef& f : fields) {
        QString col = QuoteSqlite(f.Name) + u' ' + SqlDialect::SqliteDeclType(f.DataType, f.Size);
        if (f.Required && f.DataType != ftAutoInc)
            col += QStringLiteral(" NOT NULL");
        cols << col;
    }
    QStringList deferred;
    for (const TIndexDef& ix : indexes) {
        QStringList keyCols;
        for (const QString& f : ix.FieldList()) {
            QString k = QuoteSqlite(f);
            if (ix.Options & ixCaseInsensitive)
                k += QStringLiteral(" COLLATE NOCASE");
            keyCols << k;
        }
        if ((ix.Options & ixPrimary) && ix.Name.trimmed().isEmpty()) {
            cols << QStringLiteral("PRIMARY KEY (%1)").arg(keyCols.join(u','));
            continue;
        }
        QString name = ix.Name.trimmed().isEmpty() ? table + QStringLiteral("_PK") : ix.Name;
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
        Exec(q, QStringLiteral("CREATE TRIGGER %1%2 AFTER INSERT ON %3 WHEN new.%4 IS NULL BEGIN "
                               "UPDATE %3 SET %4 = (SELECT IFNULL(MAX(%4), 0) + 1 FROM %3) WHERE rowid = new.rowid; END")
                 .arg(prefix, QuoteSqlite(table + QStringLiteral("_AUTOINC_") + f.Name), QuoteSqlite(table), QuoteSqlite(f.Name)),
             context);
    }
}

void Create(const QString& folder, const QString& tableName, const TFieldDefs& fields,
            const TIndexDefs& indexes)
{
    Validate(fields, indexes);
    if (!QFileInfo(folder).isDir())
        throw Exception(QStringLiteral("目录 [%1] 不存在.").arg(Native(folder)));
    const QString base = BaseName(tableName);
    if (base.isEmpty())
        throw Exception(QStringLiteral("表名不能为空."));
    const QString target = PathOf(folder, base);
    // Built beside the target and moved into place, so a failure leaves no file.
    const QString work = QDir(folder).filePath(QStringLiteral(".qm-new-%1.db").arg(QUuid::createUuid().toString(QUuid::Id128)));
    try {
        QSqlDatabase db = OpenSqliteFile(work, true, QStringLiteral("表文件"));
        try {
            CreateInDb(db, base, fields, indexes);
            QSqlQuery q(db);
            q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        } catch (...) {
            CloseSqlite(db);
            throw;
        }
        CloseSqlite(db);
        if (QFileInfo::exists(target)) {
            if (!QFile::remove(target))
                throw Exception(QStringLiteral("不能替换表文件 [%1].").arg(Native(target)));
            RemoveFileSet(target);
        }
        if (!QFile::rename(work, target))
            throw Exception(QStringLiteral("不能创建表文件 [%1].").arg(Native(target)));
    } catch (...) {
        QFile::remove(work);
        RemoveFileSet(work);
        throw;
    }
    RemoveFileSet(work);
}

void ReadDefs(QSqlDatabase& db, const QString& table, TFieldDefs* fields, TIndexDefs* indexes,
              const QString& schema)
{
    const QString prefix = schema.isEmpty() ? QString() : QuoteSqlite(schema) + u'.';
    QSqlQuery q(db);
    const QString context = QStringLiteral("读取表 [%1] 的结构时出错").arg(table);
    Exec(q, QStringLiteral("PRAGMA %1table_info(%2)").arg(prefix, QuoteSqlite(table)), context);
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
    if (!indexes)
        return;
    indexes->clear();
    if (!pkCols.isEmpty())
        indexes->Add(QString(), QStringList(pkCols.values()).join(u';'), ixPrimary);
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
        while (q.next()) {
            if (q.value(5).toInt() == 0)
                continue;  // the rowid of the entry
            cols << q.value(2).toString();
            nocase |= q.value(4).toString().compare(QStringLiteral("NOCASE"), Qt::CaseInsensitive) == 0;
        }
        int options = 0;
        if (unique) options |= ixUnique;
        if (nocase) options |= ixCaseInsensitive;
        indexes->Add(name, cols.join(u';'), options);
    }
}

void Delete(const QString& folder, const QString& tableName)
{
    const QString path = PathOf(folder, tableName);
    if (!QFileInfo(path).isFile())
        throw Exception(QStringLiteral("表 [%1] 不存在.").arg(tableName));
    if (!QFile::remove(path))
        throw Exception(QStringLiteral("不能删除表文件 [%1].").arg(Native(path)));
    RemoveFileSet(path);
}

void Rename(const QString& folder, const QString& tableName, const QString& newName)
{
    const QString path = PathOf(folder, tableName);
    if (!QFileInfo(path).isFile())
        throw Exception(QStringLiteral("表 [%1] 不存在.").arg(tableName));
    const QString newBase = BaseName(newName);
    const QString target = PathOf(folder, newBase);
    if (QFileInfo::exists(target) && QFileInfo(target) != QFileInfo(path))
        throw Exception(QStringLiteral("表 [%1] 已经存在.").arg(newBase));
    const QString oldBase = BaseName(QFileInfo(path).fileName());
    // The copy gets the new name inside and outside; the old file goes last.
    const QString work = QDir(folder).filePath(QStringLiteral(".qm-ren-%1.db").arg(QUuid::createUuid().toString(QUuid::Id128)));
    Checkpoint(path);
    if (!QFile::copy(path, work))
        throw Exception(QStringLiteral("不能复制表文件 [%1].").arg(Native(path)));
    try {
        QSqlDatabase db = OpenSqliteFile(work, false, QStringLiteral("表文件"));
        {
            QSqlQuery q(db);
            if (oldBase != newBase) {
                const QString tmp = QStringLiteral("qm_rename_%1").arg(QUuid::createUuid().toString(QUuid::Id128));
                if (!q.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(QuoteSqlite(oldBase), QuoteSqlite(tmp)))
                    || !q.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(QuoteSqlite(tmp), QuoteSqlite(newBase)))) {
                    const QSqlError err = q.lastError();
                    q = QSqlQuery();
                    CloseSqlite(db);
                    RaiseSqlError(QStringLiteral("不能把表 [%1] 改名为 [%2]").arg(oldBase, newBase), err);
                }
            }
            q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        }
        CloseSqlite(db);
        RemoveFileSet(work);
        const QString finalPath = QDir(folder).filePath(newBase + Ext);
        if (QFileInfo(target) == QFileInfo(path)) {
            QFile::remove(path);
            RemoveFileSet(path);
        }
        if (!QFile::rename(work, finalPath))
            throw Exception(QStringLiteral("不能创建表文件 [%1].").arg(Native(finalPath)));
    } catch (...) {
        QFile::remove(work);
        RemoveFileSet(work);
        throw;
    }
    if (QFileInfo::exists(path) && QFileInfo(path) != QFileInfo(QDir(folder).filePath(newBase + Ext))) {
        QFile::remove(path);
        RemoveFileSet(path);
    }
}

void Copy(const QString& folder, const QString& tableName, const QString& targetFolder,
          const QString& targetName)
{
    const QString path = PathOf(folder, tableName);
    if (!QFileInfo(path).isFile())
        throw Exception(QStringLiteral("表 [%1] 不存在.").arg(tableName));
    const QString target = PathOf(targetFolder, targetName);
    if (QFileInfo::exists(target))
        throw Exception(QStringLiteral("表 [%1] 已经存在.").arg(BaseName(targetName)));
    const QString oldBase = BaseName(QFileInfo(path).fileName());
    const QString newBase = BaseName(targetName);
    Checkpoint(path);
    const QString work = QDir(targetFolder).filePath(QStringLiteral(".qm-copy-%1.db").arg(QUuid::createUuid().toString(QUuid::Id128)));
    if (!QFile::copy(path, work))
        throw Exception(QStringLiteral("不能复制表文件 [%1].").arg(Native(path)));
    try {
        if (oldBase != newBase) {
            QSqlDatabase db = OpenSqliteFile(work, false, QStringLiteral("表文件"));
            bool ok;
            QSqlError err;
            {
                QSqlQuery q(db);
                ok = q.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(QuoteSqlite(oldBase), QuoteSqlite(newBase)));
                err = q.lastError();
                q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            }
            CloseSqlite(db);
            if (!ok)
                RaiseSqlError(QStringLiteral("不能复制表 [%1]").arg(oldBase), err);
        }
        RemoveFileSet(work);
        if (!QFile::rename(work, target))
            throw Exception(QStringLiteral("不能创建表文件 [%1].").arg(Native(target)));
    } catch (...) {
        QFile::remove(work);
        RemoveFileSet(work);
        throw;
    }
}

QStringList List(const QString& folder)
{
    QStringList out;
    const QStringList entries = QDir(folder).entryList(QDir::Files);
    for (const QString& e : entries)
        if (e.endsWith(Ext, Qt::CaseInsensitive) && !e.startsWith(u'.'))
            out << BaseName(e) + Ext;
    std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return out;
}

} // namespace LocalTableFile
