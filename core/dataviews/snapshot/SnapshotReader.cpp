#include "core/dataviews/snapshot/SnapshotReader.h"
#include "core/common/db/CodedFieldHandlers.h"
#include "core/common/db/DataSnapshotFile.h"
#include "core/common/db/TempFiles.h"
#include "core/common/db/TempTable.h"
#include "core/dataviews/snapshot/ParadoxImport.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/LocalTableFile.h"
#include "platform/base/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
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

// The next `length` bytes of the snapshot, however many reads they take.
QByteArray ReadUpTo(QIODevice& snapshot, qint64 length)
{
    QByteArray bytes(length, Qt::Uninitialized);
    for (qint64 done = 0; done < length;) {
        const qint64 got = snapshot.read(bytes.data() + done, length - done);
        if (got <= 0)
            throw Exception(SnapshotReadError(snapshot, got));
        done += got;
    }
    return bytes;
}

// Copies the next `length` bytes of the snapshot into a new file, in pieces.
void CopyBytes(QIODevice& snapshot, qint64 length, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Exception(QStringLiteral("不能写入临时文件 [%1].").arg(QDir::toNativeSeparators(path)));
    QByteArray piece(int(qMin<qint64>(length, 1 << 20)), Qt::Uninitialized);
    for (qint64 left = length; left > 0;) {
        const qint64 got = snapshot.read(piece.data(), qMin<qint64>(left, piece.size()));
        if (got <= 0)
            throw Exception(SnapshotReadError(snapshot, got));
        if (file.write(piece.constData(), got) != got)
            throw Exception(QStringLiteral("不能写入临时文件 [%1].").arg(QDir::toNativeSeparators(path)));
        left -= got;
    }
    if (!file.flush())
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

TTempTable* OpenDataSnapshot(QIODevice& snapshot, const QString& name, QObject* owner)
{
    // Every length is checked against the size before a file is written.
    const TDataSnapshotLayout layout = ReadDataSnapshotLayout(snapshot);
    const QByteArray magic = ReadUpTo(snapshot, qMin<qint64>(layout.TableLength, SqliteMagic.size()));
    snapshot.seek(layout.TableStart);

    const QString path = MakeUniqueFileName(TableFileNameOf(name), false);
    TWrittenFiles written;
    written.Add(path);
    const QFileInfo file(path);
    const QString folder = file.absolutePath();
    if (magic == SqliteMagic) {
        CopyBytes(snapshot, layout.TableLength, path);
        NameInnerTable(path, LocalTableFile::BaseName(file.fileName()));
    } else {
        // A Paradox table: its parts are read from a folder of their own, which goes
        // when the rows are in the table file.
        QTemporaryDir work(QDir(folder).filePath(QStringLiteral("px-XXXXXX")));
        if (!work.isValid())
            throw Exception(QStringLiteral("不能创建临时目录 [%1].").arg(QDir::toNativeSeparators(folder)));
        const QString paradox = work.filePath(QStringLiteral("TABLE.DB"));
        const QString memoFile = layout.MemoLength > 0 ? work.filePath(QStringLiteral("TABLE.MB")) : QString();
        CopyBytes(snapshot, layout.TableLength, paradox);
        if (!memoFile.isEmpty())
            CopyBytes(snapshot, layout.MemoLength, memoFile);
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
