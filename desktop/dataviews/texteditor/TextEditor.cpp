/*
 * Runs a window that edits either a stored document or a memo field, with a separate edit control
 * for each; the one shown decides the mode. The two functions at the end create a window and load
 * or bind it before showing it. Document loading and saving share DocumentPath and FVersion, the
 * version a save is checked against. A bound memo passes its changes to the field as they are
 * typed, and CloseQuery settles both kinds before the window goes.
 */
#include "desktop/dataviews/texteditor/TextEditor.h"
#include "core/common/db/TaskService.h"
#include "desktop/common/ui/ListHelpers.h"
#include "desktop/common/ui/MemoOptions.h"
#include "desktop/common/ui/MsgBox.h"
#include "desktop/dataviews/texteditor/DBMemoEdit.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/base/Exception.h"
#include "platform/base/Gbk.h"
#include "desktop/shell/CommandTable.h"
#include "desktop/shell/Main.h"
#include "desktop/shell/dialogset/DialogSet.h"
#include "desktop/shell/dialogset/DocumentVersionSave.h"
#include "core/common/db/DocumentStore.h"
#include "ui_TextEditor.h"

#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>
#include <QTextEdit>

namespace {

// Without a backslash lastIndexOf gives -1, so the cut starts at 0 and the whole path is returned.
QString LastSegment(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('\\')) + 1);
}

// Bytes that are valid UTF-8 are read as such, anything else as GBK. SaveDocument writes UTF-8, so
// a GBK document changes its encoding when it is saved.
QString DecodeText(const QByteArray& bytes)
{
    const QString text = IsValidUtf8(bytes) ? QString::fromUtf8(bytes) : GbkToUnicode(bytes);
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

using T = TFmTextEditor;
// NewMethod has no enabled test: it opens another window and so works in memo mode too.
[[maybe_unused]] const TCommandsOf<TFmTextEditor> TextEditorCommands{
    {"NewMethod", &T::NewMethod},
    {"OpenMethod", &T::OpenMethod, &T::GetOpenMethodEnabled},
    {"SaveMethod", &T::SaveMethod, &T::GetSaveMethodEnabled},
    {"SaveAsMethod", &T::SaveAsMethod, &T::GetSaveAsMethodEnabled},
};

}  // namespace

TFmTextEditor::TFmTextEditor(QWidget* parent) : TFmMDIChild(parent)
{
    Ui::TFmTextEditor ui;
    ui.setupUi(this);
    setObjectName(QStringLiteral("FmTextEditor"));
    setWindowTitle(QStringLiteral("文本编辑器"));
    setWindowIcon(style()->standardIcon(QStyle::SP_FileIcon));
    RichEdit1 = ui.RichEdit1;
    DBRichEdit1 = ui.DBRichEdit1;
    if (SubWindow()) {
        SubWindow()->setWindowIcon(windowIcon());
        SubWindow()->resize(560, 400);
    }
    for (QTextEdit* edit : {RichEdit1, static_cast<QTextEdit*>(DBRichEdit1)}) {
        connect(edit, &QTextEdit::cursorPositionChanged, this, [edit] { ShowCaretPosition(edit); });
        // Without a main window there is no shared popup menu, and the edits keep their built-in
        // one.
        if (FmMain) {
            edit->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(edit, &QWidget::customContextMenuRequested, this, [edit](const QPoint& at) {
                FmMain->EditPopupMenu->popup(edit->mapToGlobal(at));
            });
        }
    }
    setFocusProxy(RichEdit1);
    RunCreateHandler();
}

// Also runs for document windows, which were not registered, and for memo windows that Unbind has
// already withdrawn.
TFmTextEditor::~TFmTextEditor()
{
    UnregisterBlobEditor(this);
    SetStatusText(QString(), false);
}

// The options are applied to the document edit first and then copied from it, so both edits look
// alike whichever is shown.
void TFmTextEditor::ApplyFormOptions()
{
    ApplyMemoOptions(RichEdit1);
    SetEditorWordWrap(DBRichEdit1, RichEdit1->lineWrapMode() != QTextEdit::NoWrap);
    DBRichEdit1->setFont(RichEdit1->font());
}

// isHidden reports the control's own state; isVisible would also be false while the window itself
// is not yet shown.
bool TFmTextEditor::IsMemoMode() const
{
    return !DBRichEdit1->isHidden();
}

void TFmTextEditor::SetDocumentSuffix()
{
    SetCaptionSuffix(this, DocumentPath.isEmpty() ? QStringLiteral("新建") : LastSegment(DocumentPath));
}

// A null text starts a new document and drops the path, while a pointer to empty bytes is an
// existing empty document and keeps it.
void TFmTextEditor::LoadDocument(const QByteArray* text, const QString& path)
{
    DocumentPath = text ? path : QString();
    FVersion = LoadedDocumentVersion(DocumentPath);
    RichEdit1->setPlainText(text ? DecodeText(*text) : QString());
    SetDocumentSuffix();
    RichEdit1->document()->setModified(false);
    RichEdit1->setFocus();
}

// The field is looked up only after both dataset and name are set; when none is found, the raw
// name serves as caption. Registration comes last, when EditedDataSet and EditedFieldName can
// already answer.
void TFmTextEditor::BindMemoField(TDataSet* dataSet, const QString& fieldName)
{
    DBRichEdit1->SetDataSet(dataSet);
    DBRichEdit1->SetDataField(fieldName);
    const TField* field = DBRichEdit1->Field();
    QString suffix = field ? field->DisplayLabel() : fieldName;
    if (dataSet && !dataSet->CanModify())
        suffix += QStringLiteral("(只读)");
    DBRichEdit1->show();
    RichEdit1->hide();
    setFocusProxy(DBRichEdit1);
    SetCaptionSuffix(this, suffix);
    DBRichEdit1->document()->setModified(false);
    DBRichEdit1->setFocus();
    RegisterBlobEditor(this);
}

// With a path and no prompt the save is checked against the loaded version; otherwise the text
// goes through the repository dialog. False means nothing was settled, and CloseQuery then keeps
// the window open.
bool TFmTextEditor::SaveDocument(bool prompt)
{
    const QString name = LastSegment(DocumentPath);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // The extension keeps its dot: notes.txt gives .txt, and a name without a dot gives an empty
    // default.
    DialogSet->DefaultExt = dot < 0 ? QString() : name.mid(dot);
    const QByteArray bytes = RichEdit1->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")).toUtf8();
    if (!prompt && !DocumentPath.isEmpty()) {
        switch (SaveDocumentAtVersion(bytes, DocumentPath, FVersion)) {
        case TDocumentSave::Stored:
            RichEdit1->document()->setModified(false);
            return true;
        // The stored text replaces the user's edits. This returns true as well, so a window that
        // was closing goes on to close.
        case TDocumentSave::Reload: {
            QByteArray stored;
            LoadDocumentStream(stored, DocumentPath);
            LoadDocument(&stored, DocumentPath);
            return true;
        }
        case TDocumentSave::Cancelled:
            return false;
        }
    }
    if (!DialogSet->SaveStreamToRepository(bytes, DocumentPath, prompt))
        return false;
    // The path must change before the version is read, so that FVersion belongs to the document
    // just written.
    if (prompt) {
        DocumentPath = DialogSet->LastPath;
        SetDocumentSuffix();
    }
    FVersion = LoadedDocumentVersion(DocumentPath);
    RichEdit1->document()->setModified(false);
    return true;
}

void TFmTextEditor::NewMethod()
{
    ShowTextEditor(nullptr, QString());
}

bool TFmTextEditor::GetOpenMethodEnabled()
{
    return !IsMemoMode();
}

// The document opens in a new window, and this one keeps its text; a dismissed dialog opens
// nothing.
void TFmTextEditor::OpenMethod()
{
    QByteArray stream;
    if (DialogSet->LoadStreamFromRepository(stream, QString(), true))
        ShowTextEditor(&stream, DialogSet->LastPath);
}

bool TFmTextEditor::GetSaveMethodEnabled()
{
    return !IsMemoMode() && RichEdit1->document()->isModified();
}

void TFmTextEditor::SaveMethod()
{
    // A document that has no path yet must ask for one, so saving it acts like Save As.
    SaveDocument(DocumentPath.isEmpty());
}

bool TFmTextEditor::GetSaveAsMethodEnabled()
{
    return !IsMemoMode();
}

void TFmTextEditor::SaveAsMethod()
{
    SaveDocument(true);
}

// Answering No closes the window and drops the edits; Cancel, an unfinished save or an exception
// keeps it open.
bool TFmTextEditor::CloseQuery()
{
    try {
        if (GetSaveMethodEnabled()) {
            const QString name = DocumentPath.isEmpty() ? QStringLiteral("新建") : LastSegment(DocumentPath);
            // Brings this window to the front, so that the user sees the text the question is
            // about.
            if (SubWindow() && FmMain)
                FmMain->MDIClient()->setActiveSubWindow(SubWindow());
            switch (AskYesNoCancel(QStringLiteral("文件 [%1] 已经修改,要保存吗?").arg(name))) {
            case idCancel:
                return false;
            case idYes:
                if (!SaveDocument(DocumentPath.isEmpty()))
                    return false;
                break;
            default:
                break;
            }
        }
        // Runs in document mode too, where no field is bound and nothing is stored.
        WriteBackToField();
    } catch (const Exception& e) {
        ShowMsgBox(e.Message(), mbError);
        return false;
    }
    return true;
}

TDataSet* TFmTextEditor::EditedDataSet() const
{
    return DBRichEdit1->DataSet();
}

QString TFmTextEditor::EditedFieldName() const
{
    return DBRichEdit1->DataField();
}

void TFmTextEditor::WriteBackToField()
{
    DBRichEdit1->WriteBackToField();
}

// The window may stay open after this, but it no longer refers to the dataset.
void TFmTextEditor::Unbind()
{
    DBRichEdit1->SetDataSet(nullptr);
    DBRichEdit1->SetDataField(QString());
    UnregisterBlobEditor(this);
}

void TFmTextEditor::CloseEditor()
{
    if (SubWindow())
        SubWindow()->close();
    else
        close();
}

TFmTextEditor* ShowTextEditor(const QByteArray* text, const QString& path)
{
    auto* window = new TFmTextEditor();
    window->LoadDocument(text, path);
    window->show();
    return window;
}

// Binding before show puts the window in memo mode from the start, so the document edit does not
// appear first.
TFmTextEditor* OpenMemoFieldEditor(TDataSet* dataSet, const QString& fieldName)
{
    auto* window = new TFmTextEditor();
    window->BindMemoField(dataSet, fieldName);
    window->show();
    return window;
}
