/*
 * Reduces file names from outside to a bare base name before they serve as hints for the core's
 * unique-file maker, and removes a request's file when its holder is destroyed.
 */
#include "web/application/WebTempFiles.h"
#include "core/common/db/TempFiles.h"

#include <QFile>

QString MakeUniqueTempFileName(const QString& hint)
{
    return MakeUniqueFileName(hint, false);
}

QString OutsideBaseName(const QString& name)
{
    // Without a separator both searches give -1, so the whole name stays; "a/b\c.txt" gives
    // "c.txt".
    QString base = name.mid(qMax(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
    base.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    while (base.startsWith(u'.'))
        base.remove(0, 1);
    return base;
}

QString UploadTempFileName(const QString& outsideName)
{
    const QString base = OutsideBaseName(outsideName);
    return MakeUniqueTempFileName(base.isEmpty() ? QString() : GetTempDir() + base);
}

TTempFile::~TTempFile()
{
    if (!FPath.isEmpty())
        QFile::remove(FPath);
}
