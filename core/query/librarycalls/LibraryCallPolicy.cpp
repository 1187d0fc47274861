/*
 * Turns the settings for outside library calls into a policy, and a library name from a document
 * into a path in the extension folder or an exception. FromSettings brings the allow entries into
 * the form CheckedLibraryFile looks up, and both go through SharedObjectName, so a change of
 * naming there reaches both sides. The checks run from the general switch to the run's own switch,
 * then to the name and the allow list.
 */
#include "core/query/librarycalls/LibraryCallPolicy.h"
#include "core/common/settings/OptionSet.h"
#include "core/common/settings/SettingsKeyTable.h"
#include "platform/base/Exception.h"
#include "platform/base/ProgramFolder.h"

#include <QDir>

namespace {

// An entry "Foo.DLL | Bar" becomes "libfoo.so|Bar": the library part is lower-cased, the function
// keeps its case. An entry without a bar covers the whole library.
QString AllowEntry(const QString& entry)
{
    const qsizetype bar = entry.indexOf(QLatin1Char('|'));
    const QString library = (bar < 0 ? entry : entry.left(bar)).trimmed();
    const QString function = bar < 0 ? QStringLiteral("*") : entry.mid(bar + 1).trimmed();
    return SharedObjectName(library).toLower() + QLatin1Char('|') + function;
}

} // namespace

bool IsBareLibraryName(const QString& library)
{
    // A zero character would end the name early once the path is passed on as a C string.
    return !library.trimmed().isEmpty() && !library.contains(QLatin1Char('/')) && !library.contains(QLatin1Char('\\'))
        && library != QLatin1String(".") && library != QLatin1String("..") && !library.contains(QLatin1Char(':'))
        && !library.contains(QChar(0));
}

QString SharedObjectName(const QString& library)
{
    QString name = library.trimmed();
    // The ".dll" goes first, so "x.so.dll" becomes "x.so" and is returned by the next test.
    if (name.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive))
        name.chop(4);
    if (name.endsWith(QLatin1String(".so")))
        return name;
    if (!name.startsWith(QLatin1String("lib")))
        name.prepend(QLatin1String("lib"));
    return name + QStringLiteral(".so");
}

TLibraryCallPolicy TLibraryCallPolicy::FromSettings()
{
    TLibraryCallPolicy p;
    p.Enabled = ReadOptionBool(Settings::Gen, QStringLiteral("LibraryCalls"), false);
    p.InTasks = ReadOptionBool(Settings::TSK, QStringLiteral("LibraryCalls"), false);
    p.OnWeb = ReadOptionBool(Settings::Web, QStringLiteral("LibraryCalls"), false);
    const QString folder = ReadOptionString(Settings::Gen, QStringLiteral("LibraryFolder"), QStringLiteral("Lib")).trimmed();
    // cleanPath drops a trailing slash, so "/opt/ext/" is kept as "/opt/ext" and
    // CheckedLibraryFile can add its own.
    p.Folder = QDir::isAbsolutePath(folder) ? QDir::cleanPath(folder) : QDir::cleanPath(ProgramFile(folder));
    for (const QString& entry : ReadOptionString(Settings::Gen, QStringLiteral("LibraryAllow"), QString())
                                    .split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (!entry.trimmed().isEmpty())
            p.Allowed << AllowEntry(entry);
    }
    return p;
}

QString TLibraryCallPolicy::CheckedLibraryFile(const QString& library, const QString& function, TLibraryCallRun run) const
{
    if (!Enabled)
        throw Exception(QStringLiteral("调用外部函数没有启用,请在设置中打开 [Gen] LibraryCalls."));
    if (run == TLibraryCallRun::Scheduled && !InTasks)
        throw Exception(QStringLiteral("计划任务中不允许调用外部函数,请在设置中打开 [TSK] LibraryCalls."));
    if (run == TLibraryCallRun::Web && !OnWeb)
        throw Exception(QStringLiteral("网页中不允许调用外部函数,请在设置中打开 [Web] LibraryCalls."));
    if (!IsBareLibraryName(library))
        throw Exception(QStringLiteral("函数库[%1]只能是扩展目录中的文件名,不能带路径.").arg(library));
    const QString file = SharedObjectName(library);
    if (!Allowed.isEmpty()) {
        // Only the lookup uses lower case; the returned path keeps the case the document gave.
        const QString lower = file.toLower();
        if (!Allowed.contains(lower + QLatin1Char('|') + function) && !Allowed.contains(lower + QStringLiteral("|*")))
            throw Exception(QStringLiteral("函数库[%1]的函数[%2]不在允许调用的列表中.").arg(library, function));
    }
    if (Folder.isEmpty())
        throw Exception(QStringLiteral("没有设置外部函数库的扩展目录."));
    return Folder + QLatin1Char('/') + file;
}
