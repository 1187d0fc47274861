/*
 * Chooses how a document opens from the extension in its path. Openers are installed per kind at
 * run time; OpenDocumentByKind looks one up, raises a message naming the window when none is
 * installed, and passes a file of an unlisted kind to ShellOpen as a temporary copy.
 */
#include "shell/dialogset/DocumentOpeners.h"
#include "common/db/DocumentStore.h"
#include "common/ui/NotAvailable.h"
#include "common/ui/ShellOpen.h"

#include <QHash>

namespace {

struct TKind {
    const char* Extension;
    const char* Window;  // what the message names while its opener is missing
};

constexpr TKind Kinds[] = {
    {"TXT", "文本编辑器"}, {"FRM", "自定义表单"}, {"CHT", "图表设计器"},
    {"QRY", "查询文档"},   {"ANA", "分析文档"},   {"DBT", "批处理文档"},
    {"TSK", "XML设计器"},  {"DB", "数据表浏览"},  {"DBD", "数据快照浏览"},
};

QHash<QString, TDocumentOpener>& Openers()
{
    // Built on the first call, so an opener can be registered even during static initialisation.
    static QHash<QString, TDocumentOpener> openers;
    return openers;
}

const TKind* KindOf(const QString& extension)
{
    for (const TKind& kind : Kinds)
        if (extension.compare(QLatin1String(kind.Extension), Qt::CaseInsensitive) == 0)
            return &kind;
    return nullptr;
}

QString ExtensionOf(const QString& path)
{
    // Only a backslash separates folders: for A.B\NOTE the name is NOTE, so the folder's dot gives
    // no extension.
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('\\')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

} // namespace

void SetDocumentOpener(const QString& kind, TDocumentOpener opener)
{
    if (opener)
        Openers().insert(kind.toUpper(), std::move(opener));
    else
        Openers().remove(kind.toUpper());
}

void OpenDocumentByKind(const TDocumentToOpen& document, bool asText)
{
    const QString extension = ExtensionOf(document.Path);
    // A path without an extension counts as text, and asText overrides whatever extension there
    // is.
    const TKind* kind = KindOf(asText || extension.isEmpty() ? QStringLiteral("TXT") : extension);
    if (!kind) {
        OpenDocumentCopy(document.Path);
        return;
    }
    // The upper-case spelling in Kinds is the key, matching the toUpper in SetDocumentOpener.
    const TDocumentOpener opener = Openers().value(QString::fromLatin1(kind->Extension));
    if (!opener)
        RaiseNotAvailable(QString::fromUtf8(kind->Window));
    opener(document);
}

void OpenDocumentCopy(const QString& path)
{
    ShellOpen(ExtractToTempFile(path));
}
