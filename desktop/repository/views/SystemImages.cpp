/*
 * Keeps one process-wide pair of picture lists and hands out indexes into them. A file name is
 * reduced to a key (folder, drive or MIME type), and the key is looked up before a picture is
 * added, so files of one type share an index.
 */
#include "desktop/repository/views/SystemImages.h"
#include "desktop/repository/views/ImageList.h"
#include "desktop/repository/views/ListPictures.h"

#include <QFileIconProvider>
#include <QHash>
#include <QMimeDatabase>
#include <QRegularExpression>

namespace {

struct TSystemImages {
    TImageList Small{16};
    TImageList Large{32};
    QHash<QString, int> Indexes;  // picture key -> index

    // Both lists grow together, so one index fits both sizes. For a known key the icons passed in
    // are ignored and the first index stands.
    int Add(const QString& key, const QIcon& small, const QIcon& large)
    {
        if (const auto at = Indexes.constFind(key); at != Indexes.constEnd())
            return *at;
        const int index = Small.Add(small.pixmap(16, 16));
        Large.Add(large.pixmap(32, 32));
        Indexes.insert(key, index);
        return index;
    }
};

TSystemImages& Images()
{
    static TSystemImages images;
    return images;
}

}  // namespace

TImageList* SystemSmallImages()
{
    return &Images().Small;
}

TImageList* SystemLargeImages()
{
    return &Images().Large;
}

int SystemIconIndex(const QString& fileName)
{
    QFileIconProvider provider;
    // This test has to come before the drive pattern, which matches a lone backslash too.
    if (fileName == QStringLiteral("\\")) {
        const QIcon icon = provider.icon(QAbstractFileIconProvider::Folder);
        return Images().Add(QStringLiteral(":folder"), icon, icon);
    }
    // Matches "/", "C:\" and "C:/", but neither "C:" nor "C:\data".
    static const QRegularExpression driveRoot(QStringLiteral("^([A-Za-z]:)?[\\\\/]$"));
    if (driveRoot.match(fileName).hasMatch()) {
        const QIcon icon = provider.icon(QAbstractFileIconProvider::Drive);
        return Images().Add(QStringLiteral(":drive"), icon, icon);
    }
    const QMimeType type = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    const QString key = type.isValid() ? type.name() : QStringLiteral("application/octet-stream");
    // Looking up first saves building a theme icon for each further file of a known type.
    if (const auto at = Images().Indexes.constFind(key); at != Images().Indexes.constEnd())
        return *at;
    const QIcon fallback = provider.icon(QAbstractFileIconProvider::File);
    // Tries the type's own theme icon, then its generic one, then the plain file icon.
    const QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName(), fallback));
    return Images().Add(key, icon, icon);
}

int SystemOwnPictureIndex(int picture)
{
    const auto p = TListPicture(picture);
    // The leading colon keeps these keys apart from MIME type names.
    const QString key = QStringLiteral(":own%1").arg(picture);
    QIcon small(ListPicture(p, 16)), large(ListPicture(p, 32));
    return Images().Add(key, small, large);
}
