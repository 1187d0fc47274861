/*
 * Opens a private copy of a table file, leaving the source untouched. The leading bytes of the
 * source choose the path: a file in our own format is copied, anything else goes through
 * ImportParadoxTable. Both paths fill the same target name, which a TTempTable then opens, and a
 * guard removes the copy if a step raises.
 */
#include "core/dataviews/snapshot/TableFileCopy.h"
#include "core/common/db/TempFiles.h"
#include "core/common/db/TempTable.h"
#include "core/dataviews/snapshot/ParadoxImport.h"
#include "platform/data/LocalTableFile.h"
#include "platform/base/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <memory>

namespace {

bool IsLocalTableFile(const QString& path)
{
    // The length 16 keeps the closing NUL in the comparison. A file that is shorter or cannot be
    // opened counts as not local and goes to the import.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3\0", 16);
}

}  // namespace

TTempTable* OpenTableFileCopy(const QString& path, QObject* owner)
{
    const QFileInfo source(path);
    if (!source.isFile())
        throw Exception(QStringLiteral("[%1] 没有找到.").arg(QDir::toNativeSeparators(path)));
    const QString copy = MakeUniqueFileName(source.fileName(), false);
    bool done = false;
    // Declared before the table, so that when Open raises, the table is destroyed first and its
    // file is removed after it.
    const auto dropCopy = qScopeGuard([&] {
        if (!done)
            QFile::remove(copy);
    });
    const QFileInfo target(copy);
    if (IsLocalTableFile(path)) {
        // The name was taken by creating the file; the copy replaces it in our own
        // folder, which nobody else can write to.
        QFile::remove(copy);
        LocalTableFile::Copy(source.absolutePath(), source.fileName(), target.absolutePath(), target.fileName());
    } else {
        QString memoFile;
        // The base name must match exactly, the extension in either case. With no match memoFile
        // stays empty and the import gets no memo file.
        for (const QString& entry : source.dir().entryList(QDir::Files))
            if (QFileInfo(entry).completeBaseName() == source.completeBaseName()
                && QFileInfo(entry).suffix().compare(QLatin1String("MB"), Qt::CaseInsensitive) == 0)
                memoFile = source.dir().filePath(entry);
        ImportParadoxTable(path, memoFile, target.absolutePath(), target.fileName());
    }
    auto table = std::make_unique<TTempTable>(nullptr, target.absolutePath(), target.fileName());
    table->Open();
    done = true;
    // The owner is set only after Open has succeeded; until then the unique_ptr alone frees the
    // table.
    table->setParent(owner);
    return table.release();
}
