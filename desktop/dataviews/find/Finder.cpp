/*
 * Asks for the text to find and, in replace mode, the text to put in its place. ShowFindDialog
 * sets the layout, fills the controls from the caller's choices and history, runs the dialog and
 * copies the controls back after OK. SetReplaceMode hides or shows the replace controls, and their
 * hidden state later tells OkBtnClick and ModalValues which mode is on. InstallFindDialog
 * registers an adapter that passes the dialog service's requests to the same function.
 */
#include "desktop/dataviews/find/Finder.h"
#include "desktop/shell/dialogset/NeighbourDialogs.h"
#include "core/common/constants/SharedConstants.h"
#include "desktop/common/ui/ListHelpers.h"
#include "desktop/common/ui/MsgBox.h"
#include "platform/base/Format.h"
#include "ui_Finder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <memory>

namespace {

class TFinderService : public TFindDialog {
public:
    bool ShowFindDialog(TFindChoices& choices, QStringList& history, bool replaceMode) override
    {
        // The leading :: picks the free function; without it the method would call itself without
        // end.
        return ::ShowFindDialog(choices, history, replaceMode);
    }
};

// A text new to the history goes to its top; one it holds in any letter case keeps
// its place.
void AddToHistory(QStringList& history, const QString& text)
{
    if (!history.contains(text, Qt::CaseInsensitive))
        history.insert(0, text);
}

} // namespace

TFmFinder::TFmFinder(QWidget* parent) : TFmDialog(parent)
{
    setObjectName(QStringLiteral("FmFinder"));
    setWindowTitle(QStringLiteral("查找"));
    Ui::TFmFinder ui;
    ui.setupUi(ClientArea());
    NameLabel = ui.NameLabel;
    FindTextCombo = ui.FindTextCombo;
    MatchCheckBox = ui.MatchCheckBox;
    GlobalCheckBox = ui.GlobalCheckBox;
    ReplaceLabel = ui.ReplaceLabel;
    ReplaceCombo = ui.ReplaceCombo;
    ReplaceAllCheckBox = ui.ReplaceAllCheckBox;
    RunCreateHandler();
}

void TFmFinder::SetReplaceMode(bool replaceMode)
{
    setWindowTitle(replaceMode ? QStringLiteral("替换") : QStringLiteral("查找"));
    ReplaceLabel->setVisible(replaceMode);
    ReplaceCombo->setVisible(replaceMode);
    ReplaceAllCheckBox->setVisible(replaceMode);
    // Without the replace row the find row sits a little lower, in the middle.
    QLayout* layout = ClientArea()->layout();
    const QMargins margins = layout->contentsMargins();
    layout->setContentsMargins(margins.left(), replaceMode ? 8 : 17, margins.right(), margins.bottom());
    // The window has to be fitted again, as showing or hiding the replace row changes the space
    // the layout needs.
    adjustSize();
}

QString TFmFinder::GetFindText() const
{
    return FindTextCombo->currentText();
}

QString TFmFinder::GetReplaceText() const
{
    return ReplaceCombo->currentText();
}

bool TFmFinder::GetMatchWhole() const
{
    return MatchCheckBox->isChecked();
}

bool TFmFinder::GetSearchAll() const
{
    return GlobalCheckBox->isChecked();
}

bool TFmFinder::GetReplaceAll() const
{
    return ReplaceAllCheckBox->isChecked();
}

void TFmFinder::SetFindText(const QString& text)
{
    // This sets the edit field alone, so the text need not be one of the history entries.
    FindTextCombo->setEditText(text);
}

void TFmFinder::SetReplaceText(const QString& text)
{
    ReplaceCombo->setEditText(text);
}

void TFmFinder::SetMatchWhole(bool on)
{
    MatchCheckBox->setChecked(on);
}

void TFmFinder::SetSearchAll(bool on)
{
    GlobalCheckBox->setChecked(on);
}

// CanAccept returns this result, so false refuses the OK. Only a text of length zero is refused;
// one made of blanks passes, since it can be searched for.
bool TFmFinder::OkBtnClick()
{
    if (GetFindText().isEmpty()) {
        ShowMsgBox(Format(SPropertyRequired, StripAccelerator(NameLabel->text())), mbWarning);
        return false;
    }
    // isHidden() tells whether the box itself was hidden by SetReplaceMode; isVisible() would also
    // be false whenever the dialog is not on screen. In the find layout a tick left in the box
    // therefore asks nothing. In the replace layout the user's answer becomes the result.
    if (!ReplaceAllCheckBox->isHidden() && GetReplaceAll())
        return ConfirmAction(StripAccelerator(ReplaceAllCheckBox->text()), true);
    return true;
}

QVariantMap TFmFinder::ModalValues() const
{
    return {{QStringLiteral("FindText"), GetFindText()},    {QStringLiteral("ReplaceText"), GetReplaceText()},
            {QStringLiteral("MatchWhole"), GetMatchWhole()}, {QStringLiteral("SearchAll"), GetSearchAll()},
            {QStringLiteral("ReplaceAll"), GetReplaceAll()}, {QStringLiteral("ReplaceMode"), !ReplaceCombo->isHidden()}};
}

// ReplaceMode is reported by ModalValues but not taken here: the layout stays as SetReplaceMode
// left it. Absent keys change nothing.
void TFmFinder::TakeModalValues(const QVariantMap& values)
{
    if (values.contains(QStringLiteral("FindText")))
        SetFindText(values.value(QStringLiteral("FindText")).toString());
    if (values.contains(QStringLiteral("ReplaceText")))
        SetReplaceText(values.value(QStringLiteral("ReplaceText")).toString());
    if (values.contains(QStringLiteral("MatchWhole")))
        SetMatchWhole(values.value(QStringLiteral("MatchWhole")).toBool());
    if (values.contains(QStringLiteral("SearchAll")))
        SetSearchAll(values.value(QStringLiteral("SearchAll")).toBool());
    if (values.contains(QStringLiteral("ReplaceAll")))
        ReplaceAllCheckBox->setChecked(values.value(QStringLiteral("ReplaceAll")).toBool());
}

bool ShowFindDialog(TFindChoices& choices, QStringList& history, bool replaceMode)
{
    // The pointer owns the dialog even though it may have a parent: it is destroyed on every
    // return and then leaves the parent's child list by itself. Without an active window it has no
    // parent.
    auto dialog = std::make_unique<TFmFinder>(QApplication::activeWindow());
    dialog->SetReplaceMode(replaceMode);
    // In find mode the replace controls are neither filled nor read back, so the caller's earlier
    // replace text and switch survive a plain search.
    if (replaceMode) {
        dialog->ReplaceAllCheckBox->setChecked(choices.ReplaceAll);
        dialog->ReplaceCombo->addItems(history);
        dialog->SetReplaceText(choices.ReplaceText);
    }
    // The history goes in before the text, because adding items to an empty combo box selects the
    // first one and would show it instead of the caller's text.
    dialog->FindTextCombo->addItems(history);
    dialog->SetFindText(choices.FindText);
    dialog->SetMatchWhole(choices.MatchWhole);
    dialog->SetSearchAll(choices.SearchAll);
    if (dialog->ShowModal() != QDialog::Accepted)
        return false;
    choices.FindText = dialog->GetFindText();
    if (replaceMode) {
        choices.ReplaceText = dialog->GetReplaceText();
        choices.ReplaceAll = dialog->GetReplaceAll();
    }
    choices.MatchWhole = dialog->GetMatchWhole();
    choices.SearchAll = dialog->GetSearchAll();
    // The find text goes in first, so a new replace text ends up above it: history (x) with find a
    // and replace b becomes (b, a, x). An empty replace text is valid, meaning deletion, but is
    // not remembered.
    AddToHistory(history, choices.FindText);
    if (replaceMode && !choices.ReplaceText.isEmpty())
        AddToHistory(history, choices.ReplaceText);
    return true;
}

void InstallFindDialog()
{
    // Static because the dialog service is given its address, which has to stay valid after this
    // function returns.
    static TFinderService service;
    SetFindDialog(&service);
}
