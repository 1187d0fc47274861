/*
 * Manages up to three text editors and works with those that remain. The constructor takes all
 * three from the ui; SetMultiLine deletes the ones not wanted and sets their pointers to null, so
 * the other methods test a pointer to learn the presentation. Multi-line text passes through
 * EditorLinesText on its way in and StoredLinesText on its way out. The memo-bound editor stays
 * outside the status and result methods; WriteBackToField stores its text.
 */
#include "desktop/forms/frames/RichEditor.h"
#include "desktop/forms/definedform/HandlerEntry.h"
#include "core/forms/document/EditorText.h"
#include "desktop/forms/frames/DBRichEdit.h"
#include "core/common/SqlText.h"
#include "core/common/UserUtil.h"
#include "core/common/settings/OptionSet.h"
#include "desktop/common/ui/FontText.h"
#include "desktop/common/ui/ListHelpers.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "desktop/shell/Main.h"
#include "ui_RichEditor.h"

#include <QLineEdit>
#include <QMenu>

namespace {

// The main window's edit menu serves as the editors' context menu.
void UseEditPopupMenu(QTextEdit* edit)
{
    // A scroll area reports this position in viewport coordinates, hence the mapping through the
    // viewport. The main window and its menu are looked up at each request, so an editor may be
    // created before they exist.
    QObject::connect(edit, &QWidget::customContextMenuRequested, edit, [edit](const QPoint& at) {
        if (FmMain && FmMain->EditPopupMenu)
            FmMain->EditPopupMenu->exec(edit->viewport()->mapToGlobal(at));
    });
}

} // namespace

TFmRichEditor::TFmRichEditor(QWidget* parent) : TCaptionedFrame(parent), ui(new Ui::TFmRichEditor)
{
    ui->setupUi(this);
    InitCaption(ui->CaptionLabel, ui->Bevel1, ui->FrameLayout);
    FRichEdit1 = ui->RichEdit1;
    FDBRichEdit1 = ui->DBRichEdit1;
    FEdit1 = ui->Edit1;
    for (QTextEdit* edit : {static_cast<QTextEdit*>(FRichEdit1), static_cast<QTextEdit*>(FDBRichEdit1)}) {
        UseEditPopupMenu(edit);
        connect(edit, &QTextEdit::cursorPositionChanged, this,
                [this, edit] { HandlerEntry([&] { RichEditSelectionChange(edit); }); });
    }
    resize(320, 240);
}

TFmRichEditor::~TFmRichEditor()
{
    delete ui;
}

void TFmRichEditor::SetPasswordMode(bool on)
{
    // The flag is kept even when there is no one-line edit, because GetStatus, SetStatus and
    // SetResultString read it.
    FPasswordMode = on;
    if (!FEdit1)
        return;
    FEdit1->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
    // The style property takes the mask character as a character code; 42 is "*".
    FEdit1->setStyleSheet(on ? QStringLiteral("lineedit-password-character: 42;") : QString());
}

void TFmRichEditor::SetMultiLine(bool on)
{
    FMultiLine = on;
    // Neither presentation keeps the bound editor. Pointers are set to null right after each
    // delete because the other methods branch on them.
    delete FDBRichEdit1;
    FDBRichEdit1 = nullptr;
    if (on) {
        delete FEdit1;
        FEdit1 = nullptr;
        if (CaptionLabel)
            CaptionLabel->setBuddy(FRichEdit1);
        return;
    }
    // This branch uses FEdit1 unchecked, so it must not follow a call with true, which deletes
    // that edit.
    delete FRichEdit1;
    FRichEdit1 = nullptr;
    if (CaptionLabel)
        CaptionLabel->setBuddy(FEdit1);
    FEdit1->show();
    // The stretch takes any spare height below the edit; the frame is then cut down to the
    // layout's minimum.
    ui->FrameLayout->addStretch();
    resize(width(), ui->FrameLayout->minimumSize().height());
}

void TFmRichEditor::SetCaptionMethod(const QString& caption)
{
    // The height is fitted to the edit only after SetMultiLine(false) has removed the multi-line
    // editor. While that one exists, the frame keeps its height.
    if (!ApplyCaption(caption) && !FRichEdit1 && FEdit1)
        resize(width(), FEdit1->sizeHint().height());
}

QString TFmRichEditor::Text() const
{
    if (FRichEdit1)
        return StoredLinesText(FRichEdit1->toPlainText());
    return FEdit1 ? FEdit1->text() : QString();
}

QString TFmRichEditor::GetCheckValidString() const
{
    if (AllowEmpty)
        return QString();
    // One line: blanks are text. Several: blanks and line breaks alone are nothing.
    const bool given = FRichEdit1 ? !TrimControl(Text()).isEmpty() : !Text().isEmpty();
    return given ? QString() : MissingInput();
}

QWidget* TFmRichEditor::GetFocusControl() const
{
    if (FRichEdit1)
        return FRichEdit1;
    return FEdit1;
}

QString TFmRichEditor::GetStatus() const
{
    return FPasswordMode ? QString() : Text();
}

void TFmRichEditor::SetStatus(const QString& status)
{
    if (FRichEdit1)
        FRichEdit1->setPlainText(EditorLinesText(status));
    else if (FEdit1 && !FPasswordMode)
        FEdit1->setText(status);
}

void TFmRichEditor::SetResultString(TParamList& results, const QString& prefix) const
{
    results.Add(prefix + QStringLiteral(".string"), Text(), ParamType::String);
    // Marks the entry added just above, so no other entry may be added in between.
    results.last().Secret = FPasswordMode;
}

void TFmRichEditor::ApplyOptions()
{
    const bool wrap = ReadOptionInteger(QStringLiteral("View"), QStringLiteral("WordWrap"), 1) != 0;
    if (FRichEdit1)
        SetEditorWordWrap(FRichEdit1, wrap);
    // Beside a multi-line editor the bound one copies the wrap mode that editor really has, so the
    // two cannot differ; alone it follows the option.
    if (FDBRichEdit1)
        SetEditorWordWrap(FDBRichEdit1, FRichEdit1 ? FRichEdit1->lineWrapMode() != QTextEdit::NoWrap : wrap);
    if (FRichEdit1) {
        TFontSpec spec;
        // A setting that StringToFont turns down leaves the editor's font as it is.
        if (StringToFont(spec, ReadOptionString(QStringLiteral("View"), QStringLiteral("MemoFont"), QString())))
            FRichEdit1->setFont(FontOfSpec(spec, FRichEdit1->font()));
    }
    if (FDBRichEdit1 && FRichEdit1)
        FDBRichEdit1->setFont(FRichEdit1->font());
}

void TFmRichEditor::RichEditSelectionChange(QObject* sender)
{
    ShowCaretPosition(sender);
}

void TFmRichEditor::WriteBackToField()
{
    TField* field = FDBRichEdit1 ? FDBRichEdit1->Field() : nullptr;
    if (!field)
        return;
    TDataSet* dataset = field->DataSet();
    if (!dataset->CanModify() || !FDBRichEdit1->document()->isModified())
        return;
    const QString text = StoredLinesText(FDBRichEdit1->toPlainText());
    // The modified flag also stays set after a letter is typed and deleted again. Comparing the
    // texts keeps such a case from putting the dataset into edit state.
    if (text == field->AsString())
        return;
    // The text was read before this call, since a DataChange signal during Edit would make the
    // editor reload the field's old text.
    if (dataset->State() != dsEdit && dataset->State() != dsInsert)
        dataset->Edit();
    field->SetAsString(text);
    FDBRichEdit1->document()->setModified(false);
}
