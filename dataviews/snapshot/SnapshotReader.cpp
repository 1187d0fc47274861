#include "dataviews/snapshot/SnapshotReader.h"
#include "common/db/CodedFieldHandlers.h"
#include "common/db/DataSnapshotFile.h"
#include "common/db/TempFiles.h"
#include "common/db/TempTable.h"
#include "dataviews/snapshot/ParadoxImport.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/LocalTableFile.h"
#include "platform/ui/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstring>
#include <memory>

namespace {

const QByteArray SqliteMagic("SQLite format 3\0", 16);

[[noreturn]] void Corrupt(const QString& why)
{
    throw Exception(QStringLiteral("数据快照已损坏: %1.").arg(why));
}

// The files a reading wrote; they go again unless the reading succeeds.
class TWrittenFiles {
public:
    ~TWrittenFiles()
    {
        if (FKept)
            return;
        for (const QString& path : std::as_const(FPaths)) {
            QFile::remove(path);
            QFile::remove(path + QStringLiteral("-wal"));
            QFile::remove(path + QStringLiteral("-shm"));
        }
    }
    void Add(const QString& path) { FPaths << path; }
    void Keep() { FKept = true; }

private:
    QStringList FPaths;
    bool FKept = false;
};

void WriteBytes(const QString& path, const char* data, qint64 length)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data, length) != length)
        throw Exception(QStringLiteral("不能写入临时文件 [%1].").arg(QDir::toNativeSeparators(path)));
}

// The snapshot's file name with "DB" in place of its last three characters.
QString TableFileNameOf(const QString& name)
{
    QString file = name.mid(qMax(name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf(QLatin1Char('/'))) + 1);
    file.chop(qMin<qsizetype>(3, file.size()));
    if (file.isEmpty() || file == u".")
        file = QStringLiteral("QM.");
    return file + QStringLiteral("DB");
}

// A table file of ours holds one table; it takes the name of the file it now lives in.
void NameInnerTable(const QString& path, const QString& tableName)
{
    QSqlDatabase db = OpenSqliteFile(path, false, QStringLiteral("数据快照"));
    const auto close = qScopeGuard([&db] { CloseSqlite(db); });
    QSqlQuery q(db);
    QStringList tables;
    if (q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"))) {
        while (q.next())
            tables << q.value(0).toString();
    }
    if (tables.size() != 1)
        Corrupt(QStringLiteral("表数据不是一个表"));
    // The file is this reading's private copy, never opened again after a crash:
    // its rename need not wait for the disk.
    q.exec(QStringLiteral("PRAGMA synchronous = OFF"));
    if (tables.first() != tableName
        && !q.exec(QStringLiteral("ALTER TABLE \"%1\" RENAME TO \"%2\"")
                       .arg(QString(tables.first()).replace(u'"', QStringLiteral("\"\"")),
                            QString(tableName).replace(u'"', QStringLiteral("\"\"")))))
        Corrupt(QStringLiteral("表数据不能打开"));
    q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

// Whether an Origin carries a code list after its highlight condition.
bool HasCodeList(const QString& origin)
{
    const qsizetype bar = origin.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return false;
    bool ok = false;
    const int length = origin.left(bar).toInt(&ok);
    return ok && length >= 0 && length < origin.size() - bar - 1;
}

void ApplyFieldLines(TTempTable& table, const QList<TSnapshotField>& lines)
{
    if (lines.size() < table.FieldCount())
        Corrupt(QStringLiteral("表有 %1 个字段, 文件头只说明了 %2 个").arg(table.FieldCount()).arg(lines.size()));
    for (int i = 0; i < table.FieldCount(); ++i) {
        TField* field = table.Fields(i);
        const TSnapshotField& line = lines.at(i);
        field->Visible = line.Visible;
        field->SetDisplayLabel(line.Label);
        field->SetDisplayWidth(line.Width);
        field->Origin = line.Origin;
        if (HasCodeList(line.Origin))
            HookCodedFieldText(field);
        field->Tag = line.Tag;
        if (line.Alignment >= taLeftJustify && line.Alignment <= taCenter)
            field->Alignment = TAlignment(line.Alignment);
        if (field->IsNumeric() || IsDateTimeType(field->DataType()))
            field->DisplayFormat = line.DisplayFormat;
    }
}

}  // namespace

TTempTable* OpenDataSnapshot(const QByteArray& snapshot, const QString& name, QObject* owner)
{
    // Every length is checked against the bytes before a file is written.
    const TDataSnapshotLayout layout = ReadDataSnapshotLayout(snapshot);
    const char* table = snapshot.constData() + layout.TableStart;
    const char* memo = table + layout.TableLength;

    const QString path = MakeUniqueFileName(TableFileNameOf(name), false);
    TWrittenFiles written;
    written.Add(path);
    const QFileInfo file(path);
    const QString folder = file.absolutePath();
    if (layout.TableLength >= SqliteMagic.size() && std::memcmp(table, SqliteMagic.constData(), size_t(SqliteMagic.size())) == 0) {
        WriteBytes(path, table, layout.TableLength);
        NameInnerTable(path, LocalTableFile::BaseName(file.fileName()));
    } else {
        // A Paradox table: its parts are read from a folder of their own, which goes
        // when the rows are in the table file.
        QTemporaryDir work(QDir(folder).filePath(QStringLiteral("px-XXXXXX")));
        if (!work.isValid())
            throw Exception(QStringLiteral("不能创建临时目录 [%1].").arg(QDir::toNativeSeparators(folder)));
        const QString paradox = work.filePath(QStringLiteral("TABLE.DB"));
        const QString memoFile = layout.MemoLength > 0 ? work.filePath(QStringLiteral("TABLE.MB")) : QString();
        WriteBytes(paradox, table, layout.TableLength);
        if (!memoFile.isEmpty())
            WriteBytes(memoFile, memo, layout.MemoLength);
        ImportParadoxTable(paradox, memoFile, folder, file.fileName());
    }

    auto result = std::make_unique<TTempTable>(nullptr, folder, file.fileName());
    result->ReadOnly = true;
    result->Open();
    ApplyFieldLines(*result, layout.Fields);
    written.Keep();
    result->setParent(owner);
    return result.release();
}
