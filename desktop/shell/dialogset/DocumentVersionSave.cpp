#include "desktop/shell/dialogset/DocumentVersionSave.h"
#include "core/common/db/DocumentStore.h"
#include "desktop/common/ui/MsgBox.h"
#include "desktop/shell/dialogset/DialogSet.h"
#include "platform/base/Exception.h"

QString LoadedDocumentVersion(const QString& path)
{
    if (path.isEmpty() || !HasDocumentStore())
        return QString();
    try {
        return KnownVersion(path);
    } catch (const Exception&) {
        // A path the store cannot place (its folder is gone): no version is known,
        // and a save finds out what is there.
        return QString();
    }
}

TDocumentSave SaveDocumentAtVersion(const QByteArray& stream, const QString& path, QString& version)
{
    // Without the repository's store the dialog service stores as it can, and knows
    // no versions.
    if (!HasDocumentStore()) {
        DialogSet->SaveStreamToRepository(stream, path, false);
        return TDocumentSave::Stored;
    }
    QString expected = version;
    for (;;) {
        if (const std::optional<QString> stored = StoreDocumentAt(stream, path, expected)) {
            version = *stored;
            return TDocumentSave::Stored;
        }
        const QString name = path.mid(path.lastIndexOf(QLatin1Char('\\')) + 1);
        switch (AskYesNoCancel(QStringLiteral("文件 [%1] 在打开以后已经被另一窗口或用户修改并保存.\n"
                                              "是: 保存这里的修改,覆盖另一处的修改;\n"
                                              "否: 放弃这里的修改,重新载入保存的文件;\n"
                                              "取消: 暂不保存.")
                                   .arg(name))) {
        case idYes:
            // Over the document as it is now; another store in the meantime asks again.
            expected = DocumentVersion(path);
            break;
        case idNo:
            return TDocumentSave::Reload;
        default:
            return TDocumentSave::Cancelled;
        }
    }
}

TDocumentSave SaveDocumentLinesAtVersion(const QByteArray& stream, const QString& path, QString& version,
                                         const std::function<void(const QStringList& lines)>& reload)
{
    const TDocumentSave saved = SaveDocumentAtVersion(stream, path, version);
    if (saved == TDocumentSave::Reload) {
        QStringList lines;
        LoadDocumentLines(lines, path);
        reload(lines);
    }
    return saved;
}
