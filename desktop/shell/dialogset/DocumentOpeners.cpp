#include "desktop/shell/dialogset/DocumentOpeners.h"
#include "core/common/UserUtil.h"
#include "core/common/db/DocumentStore.h"
#include "core/common/db/TempFiles.h"
#include "core/common/NotAvailable.h"
#include "desktop/common/ui/ShellOpen.h"
#include "desktop/shell/DocumentWindow.h"
#include "desktop/shell/MDIChild.h"
#include "desktop/shell/Main.h"

#include <QHash>

namespace {

// When a kind's document opens in a window that edits it: always, only in edit mode
// (else it runs), or never (a browser over a copy).
enum TEdits { edAlways, edInEditMode, edNever };

struct TKind {
    const char* Extension;
    const char* Window;  // what the message names while its opener is missing
    TEdits Edits;
};

constexpr TKind Kinds[] = {
    {"TXT", "文本编辑器", edAlways},      {"FRM", "自定义表单", edInEditMode}, {"CHT", "图表设计器", edAlways},
    {"QRY", "查询文档", edInEditMode},    {"ANA", "分析文档", edInEditMode},   {"DBT", "批处理文档", edInEditMode},
    {"TSK", "XML设计器", edAlways},       {"DB", "数据表浏览", edNever},       {"DBD", "数据快照浏览", edNever},
};

QHash<QString, TDocumentOpener>& Openers()
{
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
    const TKind* kind = KindOf(asText || extension.isEmpty() ? QStringLiteral("TXT") : extension);
    if (!kind) {
        OpenDocumentCopy(document.Path);
        return;
    }
    // A document that a window edits already is not opened a second time beside it.
    if (kind->Edits == edAlways || (kind->Edits == edInEditMode && document.EditMode)) {
        if (TFmMDIChild* window = FindDocumentWindow(document.Path)) {
            window->BringToFront();
            return;
        }
    }
    const TDocumentOpener opener = Openers().value(QString::fromLatin1(kind->Extension));
    if (!opener)
        RaiseNotAvailable(QString::fromUtf8(kind->Window));
    opener(document);
}

void OpenDocumentCopy(const QString& path)
{
    // The desktop's program reads the copy when it gets to it and may keep it open:
    // it is not purged with the other temporary files but stays until the program
    // ends, so a second copy of the same document takes a counter.
    QByteArray content;
    LoadDocumentStream(content, path);
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('\\')) + 1);
    CheckItemName(name);
    const QString copy = MakeUniqueFileName(GetTempDir() + name, false);
    SaveExtractedFile(copy, content);
    if (FmMain)
        FmMain->TempFiles << copy;
    ShellOpen(copy);
}
