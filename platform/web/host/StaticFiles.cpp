/*
 * Turns a request path into a file to send, or into a 403 or 404. Resolve first judges the text of
 * the request, then walks it from FRoot one segment at a time through FindEntry, and last follows
 * links and has IsPublic judge the real path. Requested and real names pass the same
 * IsRefusedName. The folder tests compare text prefixes, so they hold only while FRoot, FExtension
 * and the path tested are all canonical.
 */
#include "platform/web/host/StaticFiles.h"
#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace {
// Latin letters folded, nothing else: "without regard to Latin letter case".
QString FoldLatin(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return out;
}

QString CanonicalOrEmpty(const QString& path)
{
    // Qt gives an empty string for a path that does not exist, a broken link included; callers use
    // that as their test for missing.
    return QFileInfo(path).canonicalFilePath();
}
} // namespace

TStaticFiles::TStaticFiles(const QString& publishFolder, const QString& extensionFolder)
    : FRoot(CanonicalOrEmpty(publishFolder)), FExtension(CanonicalOrEmpty(extensionFolder))
{
}

QString TStaticFiles::FindEntry(const QString& folder, const QString& name)
{
    const QFileInfo exact(folder + u'/' + name);
    // exists() follows links and is false for a broken one; isSymLink still finds its name here,
    // and Resolve answers 404 once the target proves missing.
    if (exact.exists() || exact.isSymLink())
        return name;
    const QString folded = FoldLatin(name);
    // Sorting by name keeps the choice stable when several entries differ only in case.
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries)
        if (FoldLatin(entry) == folded)
            return entry;
    return QString();
}

bool TStaticFiles::IsRefusedName(const QString& name) const
{
    const QString folded = FoldLatin(name);
    return name.startsWith(u'.') || folded.endsWith(u".db") || folded == u"config.ini";
}

bool TStaticFiles::IsPublic(const QString& canonical) const
{
    // The added slash keeps a sibling out: with the root "/srv/pub", "/srv/public/a" does not
    // match. The root itself does not pass either.
    if (canonical.isEmpty() || FRoot.isEmpty() || !canonical.startsWith(FRoot + u'/'))
        return false;
    if (!FExtension.isEmpty() && (canonical == FExtension || canonical.startsWith(FExtension + u'/')))
        return false;
    // Every segment of the real path inside the folder passes the same rules as a
    // requested one, so a link cannot lend a public name to a refused file.
    for (const QString& segment : canonical.mid(FRoot.size() + 1).split(u'/'))
        if (IsRefusedName(segment))
            return false;
    return true;
}

TStaticFiles::TResult TStaticFiles::Resolve(const QString& rawTarget, const QString& path) const
{
    const TResult refused{403, QString()};
    const TResult missing{404, QString()};
    // The query is cut off so that a "%2e" in it refuses nothing, and folding lets "%2E" match as
    // well.
    const QString rawPath = FoldLatin(rawTarget.left(rawTarget.indexOf(u'?') < 0 ? rawTarget.size() : rawTarget.indexOf(u'?')));
    // Only the raw target still shows these: "/a%2fb" decodes to "/a/b", like two ordinary
    // segments.
    for (const char* encoded : {"%2e", "%2f", "%5c", "%00"})
        if (rawPath.contains(QLatin1String(encoded)))
            return refused;
    if (!path.startsWith(u'/') || path.contains(QChar(0)) || path.contains(u'\\'))
        return refused;
    QStringList segments = path.mid(1).split(u'/');
    // "/" splits into one empty segment, which is dropped and leaves the root; "//" leaves an
    // empty one behind, refused below.
    const bool folderAsked = segments.last().isEmpty();
    if (folderAsked)
        segments.removeLast();
    // Runs before the disk is touched, so a refused name gets 403 whether or not it exists.
    for (const QString& segment : segments)
        if (segment.isEmpty() || IsRefusedName(segment))
            return refused;
    if (!segments.isEmpty() && FoldLatin(segments.first()) == u"qmweb")
        return refused;

    QString current = FRoot;
    for (const QString& segment : segments) {
        const QString entry = FindEntry(current, segment);
        if (entry.isEmpty())
            return missing;
        // Appends the spelling found on disk, which the next lookup needs where file names are
        // case-sensitive.
        current += u'/' + entry;
    }
    QString canonical = CanonicalOrEmpty(current);
    if (canonical.isEmpty())
        return missing;  // a broken link
    // The root is let through here because IsPublic accepts only what lies below it.
    if (canonical != FRoot && !IsPublic(canonical))
        return refused;
    if (QFileInfo(canonical).isDir()) {
        QString index;
        for (const char* name : {"index.html", "index.htm"}) {
            index = FindEntry(canonical, QLatin1String(name));
            if (!index.isEmpty())
                break;
        }
        if (index.isEmpty())
            return missing;
        // The index may itself be a link, so its real path is judged anew; a broken one comes back
        // empty and is refused.
        canonical = CanonicalOrEmpty(canonical + u'/' + index);
        if (!IsPublic(canonical))
            return refused;
    }
    // Reached, for example, when "index.html" is itself a folder.
    if (!QFileInfo(canonical).isFile())
        return missing;
    return {200, canonical};
}

QString TStaticFiles::ContentTypeOf(const QString& file)
{
    static const QHash<QString, QString> types{
        {QStringLiteral("html"), QStringLiteral("text/html")},
        {QStringLiteral("htm"), QStringLiteral("text/html")},
        {QStringLiteral("css"), QStringLiteral("text/css")},
        {QStringLiteral("js"), QStringLiteral("text/javascript")},
        {QStringLiteral("json"), QStringLiteral("application/json")},
        {QStringLiteral("txt"), QStringLiteral("text/plain; charset=utf-8")},
        {QStringLiteral("xml"), QStringLiteral("application/xml")},
        {QStringLiteral("png"), QStringLiteral("image/png")},
        {QStringLiteral("jpg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("jpeg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("gif"), QStringLiteral("image/gif")},
        {QStringLiteral("bmp"), QStringLiteral("image/bmp")},
        {QStringLiteral("svg"), QStringLiteral("image/svg+xml")},
        {QStringLiteral("ico"), QStringLiteral("image/x-icon")},
        {QStringLiteral("pdf"), QStringLiteral("application/pdf")},
        {QStringLiteral("zip"), QStringLiteral("application/zip")},
        {QStringLiteral("xls"), QStringLiteral("application/vnd.ms-excel")},
        {QStringLiteral("xlsx"), QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")},
        {QStringLiteral("woff"), QStringLiteral("font/woff")},
        {QStringLiteral("woff2"), QStringLiteral("font/woff2")},
    };
    // Only the text after the last dot counts: "LOGO.PNG" is looked up as "png", and "a.tar.gz" as
    // "gz", which falls to the default.
    return types.value(FoldLatin(QFileInfo(file).suffix()), QStringLiteral("application/octet-stream"));
}
