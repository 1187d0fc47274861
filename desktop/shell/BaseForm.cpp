/*
 * Carries out the generic Edit, View and Tool commands on whatever control the user is working in.
 * Each command has a query that enables it. Both look first at the focused text edit and then at
 * the window's active-control getters, so a window that overrides a getter changes the query and
 * the action together. Copying everything is also the source of the Excel export: its clipboard
 * text becomes a sheet, which is written to a temporary file or to one the user picks. The rest
 * builds the window: its font, its create handler and its modal run.
 */
#include "desktop/shell/BaseForm.h"
#include "desktop/shell/CommandTable.h"
#include "desktop/shell/Guarded.h"
#include "core/common/db/TempFiles.h"
#include "core/common/UserUtil.h"
#include "desktop/common/ui/CopyText.h"
#include "desktop/common/ui/DataSetFilter.h"
#include "desktop/common/ui/DataSetText.h"
#include "desktop/common/ui/FindText.h"
#include "desktop/common/ui/SortColumns.h"
#include "desktop/shell/FindPrompts.h"
#include "platform/data/DataSet.h"
#include "platform/data/Table.h"
#include "desktop/common/ui/GridText.h"
#include "desktop/common/ui/ListHelpers.h"
#include "desktop/common/ui/StyledListView.h"
#include "desktop/common/ui/MsgBox.h"
#include "desktop/common/ui/SaveFileDialog.h"
#include "desktop/common/ui/ShellOpen.h"
#include "platform/base/Exception.h"
#include "platform/base/ModalSeam.h"
#include "platform/xlsx/XlsxWriter.h"

#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>
#include <QTreeWidget>
#include <QUrl>
#include <cstdio>
#include <sys/stat.h>

namespace {

// The focused text edit: a line edit (also the edit part of a combo box), a memo or
// a rich edit.
QWidget* FocusedEdit()
{
    QWidget* w = QApplication::focusWidget();
    // An editable combo box keeps the focus itself, on behalf of its line edit, so the edit part
    // has to be fetched. A combo box that cannot be edited gives null here, and the casts below
    // turn that into "no edit".
    if (auto* combo = qobject_cast<QComboBox*>(w))
        w = combo->lineEdit();
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))
        return w;
    return nullptr;
}

// Accepts null, since qobject_cast of null is null: with no edit focused the answer is simply
// false.
bool EditSelection(QWidget* edit)
{
    if (auto* line = qobject_cast<QLineEdit*>(edit))
        return line->hasSelectedText();
    if (auto* rich = qobject_cast<QTextEdit*>(edit))
        return rich->textCursor().hasSelection();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(edit))
        return plain->textCursor().hasSelection();
    return false;
}


// Calls one command on whichever of the three edit classes this is. They share no base class that
// declares undo, copy or paste, so the caller passes one member pointer for each class. A null
// edit matches no branch and nothing happens.
template <typename L, typename R, typename P>
void EditCommand(QWidget* edit, L onLine, R onRich, P onPlain)
{
    if (auto* line = qobject_cast<QLineEdit*>(edit))
        (line->*onLine)();
    else if (auto* rich = qobject_cast<QTextEdit*>(edit))
        (rich->*onRich)();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(edit))
        (plain->*onPlain)();
}

// Call this only when there is a selection. Without one, QLineEdit::del removes the character to
// the right of the cursor, while removeSelectedText on the other two does nothing.
void ClearSelectedText(QWidget* edit)
{
    if (auto* line = qobject_cast<QLineEdit*>(edit))
        line->del();
    else if (auto* rich = qobject_cast<QTextEdit*>(edit))
        rich->textCursor().removeSelectedText();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(edit))
        plain->textCursor().removeSelectedText();
}

bool HasSelectedItem(const TStyledListView* list)
{
    return list && list->View()->selectionModel()->hasSelection();
}

bool HasRows(const TStyledListView* list)
{
    return list && list->View()->model()->rowCount() > 0;
}

bool HasSelectedItem(const QListWidget* box)
{
    return box && !box->selectedItems().isEmpty();
}

// A grid can have rows and still no current cell; only a valid current index gives the copy
// command a field to take.
bool GridHasField(const QTableView* grid)
{
    return grid && grid->model() && grid->currentIndex().isValid();
}

// Copies the grid's current field, through its dataset when it has one.
void CopyGridCell(QTableView* grid)
{
    TDataSet* ds = DataSetOfControl(grid);
    const int column = grid->currentIndex().column();
    // The grid column is used directly as the field number, so this branch relies on the grid
    // showing the fields in dataset order. With no current cell the column is -1, and that, like a
    // closed dataset or a column past the last field, goes to the plain grid copy.
    if (ds && ds->Active() && column >= 0 && column < ds->FieldCount())
        CopyFieldToClipboard(ds->Fields(column));
    else
        CopyGridField(grid);
}

// Takes the rows from the dataset while it is open, and from the grid's own model otherwise, so
// grids with no dataset work too.
void CopyGridAll(QTableView* grid)
{
    if (TDataSet* ds = DataSetOfControl(grid); ds && ds->Active())
        CopyDataSetAsText(ds, true, 0, 0);
    else
        CopyGridRows(grid);
}

// The four list-view styles, one command each: enabled while a list view is the
// active one (the icon style only with large pictures to show), checked on its style.
TCommandsOf<TFmBaseForm>::TEntry ListViewStyleCommand(const char* name, TStyledListView::TViewStyle style)
{
    // The three functions are, in order, the action, the enabled query and the checked query. Each
    // asks the form for its active list view again when it runs, because the entry is built once
    // for the class and knows no window.
    return {name,
            [style](TFmBaseForm& form) {
                if (TStyledListView* view = form.GetActiveListView())
                    view->SetViewStyle(style);
            },
            [style](TFmBaseForm& form) {
                const TStyledListView* view = form.GetActiveListView();
                return view && (style != TStyledListView::vsIcon || view->HasLargeImages());
            },
            [style](TFmBaseForm& form) {
                const TStyledListView* view = form.GetActiveListView();
                return view && view->ViewStyle() == style;
            }};
}

using F = TFmBaseForm;
// Each row gives the command name, the action, the enabled query and, for commands that show a
// tick, the checked query. The names are strings matched at run time, so renaming one here without
// its users breaks the command with no compile error.
[[maybe_unused]] const TCommandsOf<TFmBaseForm> BaseFormCommands{
    {"UndoMethod", &F::UndoMethod, &F::GetUndoMethodEnabled},
    {"RedoMethod", &F::RedoMethod, &F::GetRedoMethodEnabled},
    {"CutMethod", &F::CutMethod, &F::GetCutMethodEnabled},
    {"CopyMethod", &F::CopyMethod, &F::GetCopyMethodEnabled},
    {"CopyAllMethod", &F::CopyAllMethod, &F::GetCopyAllMethodEnabled},
    {"PasteMethod", &F::PasteMethod, &F::GetPasteMethodEnabled},
    {"DeleteMethod", &F::DeleteMethod, &F::GetDeleteMethodEnabled},
    {"SelectAllMethod", &F::SelectAllMethod, &F::GetSelectAllMethodEnabled},
    {"FindMethod", &F::FindMethod, &F::GetFindMethodEnabled},
    {"ReplaceMethod", &F::ReplaceMethod, &F::GetReplaceMethodEnabled},
    {"FindNextMethod", &F::FindNextMethod, &F::GetFindNextMethodEnabled},
    {"FilterMethod", &F::FilterMethod, &F::GetFilterMethodEnabled},
    {"OrderMethod", &F::OrderMethod, &F::GetOrderMethodEnabled},
    {"ToExcel", &F::ToExcel, &F::GetToExcelEnabled},
    {"SaveAsMethod", &F::SaveAsMethod, &F::GetSaveAsMethodEnabled},
    ListViewStyleCommand("ListViewIcon", TStyledListView::vsIcon),
    ListViewStyleCommand("ListViewSmallIcon", TStyledListView::vsSmallIcon),
    ListViewStyleCommand("ListViewList", TStyledListView::vsList),
    ListViewStyleCommand("ListViewReport", TStyledListView::vsReport),
    {"CustomRichEditWordWrap", &F::CustomRichEditWordWrap, &F::GetCustomRichEditWordWrapEnabled,
     &F::GetCustomRichEditWordWrapChecked},
};

} // namespace

TFmBaseForm::TFmBaseForm(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    QFont f = font();
    // Families are tried in this order, and the desktop's own family stays last as the fallback.
    // Size and weight are kept, because the font is a changed copy of the current one.
    f.setFamilies({QStringLiteral("宋体"), QStringLiteral("WenQuanYi Micro Hei"), f.family()});
    setFont(f);
}

int TFmBaseForm::ShowModal()
{
    // With no answer from the seam the real dialog runs. An accepted answer that CanAccept refuses
    // goes round again, as a user would stay in the open dialog, and the question is rebuilt with
    // the values the controls hold by then. The loop ends on a cancel, on an accepted answer that
    // passes, or when the seam stops answering.
    for (;;) {
        const auto answer = AnswerFromSeam({ModalKind(), windowTitle(), QString(), ModalValues()});
        if (!answer)
            return exec();
        TakeModalValues(answer->Values);
        if (!answer->Accepted)
            return QDialog::Rejected;
        if (CanAccept())
            return QDialog::Accepted;
    }
}

// FormCreate is not virtual: it is looked up by name in the meta-object, starting at the most
// derived class. While a constructor runs, metaObject() is that of the class being constructed, so
// a call from a base constructor would miss the derived FormCreate. The direct connection makes it
// finish before this returns.
void TFmBaseForm::RunCreateHandler()
{
    QMetaObject::invokeMethod(this, "FormCreate", Qt::DirectConnection);
}

// A derived FormCreate replaces this one, so it has to call it if the options are still to be
// applied. The window's own options go first, then those of the frames inside it.
void TFmBaseForm::FormCreate()
{
    ApplyFormOptions();
    ApplyOptionsToFrames(this);
}

// The name comes from the meta-object, so a window class without Q_OBJECT reports the name of its
// nearest base that has it.
QString TFmBaseForm::GetKindName() const
{
    return QString::fromLatin1(metaObject()->className());
}

QString TFmBaseForm::GetHelpTopic() const
{
    // Drops the three-letter class prefix: TFmBaseForm gives "BaseForm". A window named without
    // such a prefix would lose real letters and needs its own override.
    return QString::fromLatin1(metaObject()->className()).mid(3);
}

QWidget* TFmBaseForm::ActiveControl()
{
    return QApplication::focusWidget();
}

TDataSet* TFmBaseForm::GetActiveDataSet() const
{
    return DataSetOfControl(ActiveControl());
}

// Any table view counts, with or without a dataset behind it, so callers that need a dataset check
// for one separately.
QTableView* TFmBaseForm::GetActiveDBGrid() const
{
    return qobject_cast<QTableView*>(ActiveControl());
}

QListWidget* TFmBaseForm::GetActiveListBox() const
{
    return qobject_cast<QListWidget*>(ActiveControl());
}

TStyledListView* TFmBaseForm::GetActiveListView() const
{
    return dynamic_cast<TStyledListView*>(ActiveControl());
}

QTextEdit* TFmBaseForm::GetActiveRichEdit() const
{
    return qobject_cast<QTextEdit*>(ActiveControl());
}

QTreeWidget* TFmBaseForm::GetActiveTreeView() const
{
    auto* tree = qobject_cast<QTreeWidget*>(ActiveControl());
    // A styled list view can itself be a tree widget. It is left out here so that the commands
    // treat it as a list and not as a tree.
    return tree && !dynamic_cast<TStyledListView*>(tree) ? tree : nullptr;
}

// Tells a control that really has the focus from one an overridden getter merely offers. Null is
// never focused, even when no widget has the focus.
bool TFmBaseForm::HasFocus(const QWidget* control) const
{
    return control && control == ActiveControl();
}

bool TFmBaseForm::MayClose()
{
    // Starts as "no", so a CloseQuery that throws before giving its answer leaves the window open.
    bool may = false;
    RunGuarded([this, &may] { may = CloseQuery(); });
    return may;
}

bool TFmBaseForm::IsEditFocused()
{
    return FocusedEdit() != nullptr;
}

bool TFmBaseForm::EditHasSelection()
{
    return EditSelection(FocusedEdit());
}

void TFmBaseForm::UndoMethod()
{
    EditCommand(FocusedEdit(), &QLineEdit::undo, &QTextEdit::undo, &QPlainTextEdit::undo);
}

// A line edit keeps its own undo history, while the other two keep it in their document, hence the
// different calls.
bool TFmBaseForm::GetUndoMethodEnabled()
{
    QWidget* edit = FocusedEdit();
    if (auto* line = qobject_cast<QLineEdit*>(edit))
        return line->isUndoAvailable();
    if (auto* rich = qobject_cast<QTextEdit*>(edit))
        return rich->document()->isUndoAvailable();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(edit))
        return plain->document()->isUndoAvailable();
    return false;
}

void TFmBaseForm::RedoMethod()
{
    EditCommand(FocusedEdit(), &QLineEdit::redo, &QTextEdit::redo, &QPlainTextEdit::redo);
}

bool TFmBaseForm::GetRedoMethodEnabled()
{
    QWidget* edit = FocusedEdit();
    if (auto* line = qobject_cast<QLineEdit*>(edit))
        return line->isRedoAvailable();
    if (auto* rich = qobject_cast<QTextEdit*>(edit))
        return rich->document()->isRedoAvailable();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(edit))
        return plain->document()->isRedoAvailable();
    return false;
}

bool TFmBaseForm::GetCopyMethodEnabled()
{
    if (EditHasSelection())
        return true;
    // A focused edit with nothing selected ends the matter: the command must not offer to copy a
    // list or grid elsewhere in the window while the user is typing.
    if (IsEditFocused())
        return false;
    // A list view or list box needs a selected item and a grid a current cell, but a tree is
    // enough by its presence, and so is an open dataset.
    return HasSelectedItem(GetActiveListView()) || HasSelectedItem(GetActiveListBox())
        || GetActiveTreeView() || GridHasField(GetActiveDBGrid()) || (GetActiveDataSet() && GetActiveDataSet()->Active());
}

bool TFmBaseForm::GetCopyAllMethodEnabled()
{
    if (GetCopyMethodEnabled())
        return true;
    // Covers lists that have items but none selected: with three rows and no selection, copy is
    // disabled and copy all is enabled.
    if (!IsEditFocused()) {
        if (HasRows(GetActiveListView()))
            return true;
        if (const QListWidget* box = GetActiveListBox(); box && box->count() > 0)
            return true;
    }
    // An edit counts even when nothing in it is selected, because copy all selects the text
    // itself.
    return IsEditFocused();
}

bool TFmBaseForm::GetCutMethodEnabled()
{
    if (EditHasSelection())
        return true;
    if (IsEditFocused())
        return false;
    // Of the lists, only a list box can lose items by cutting; list views, trees and grids are
    // left out here as they are in CutMethod.
    return HasSelectedItem(GetActiveListBox());
}

bool TFmBaseForm::GetDeleteMethodEnabled()
{
    // Delete acts on the same two targets as cut, an edit's selection or a list box's selected
    // items, so one test serves both.
    return GetCutMethodEnabled();
}

bool TFmBaseForm::GetPasteMethodEnabled()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText() && IsEditFocused();
}

bool TFmBaseForm::GetSelectAllMethodEnabled()
{
    if (IsEditFocused())
        return true;
    if (HasRows(GetActiveListView()))
        return true;
    const QListWidget* box = GetActiveListBox();
    return box && box->count() > 0;
}

void TFmBaseForm::CopyMethod()
{
    if (EditHasSelection()) {
        EditCommand(FocusedEdit(), &QLineEdit::copy, &QTextEdit::copy, &QPlainTextEdit::copy);
        return;
    }
    QTreeWidget* tree = GetActiveTreeView();
    QListWidget* box = GetActiveListBox();
    TStyledListView* list = GetActiveListView();
    QTreeView* view = list ? list->View() : nullptr;
    QTableView* grid = GetActiveDBGrid();
    // The getters may be overridden to return controls without the focus, and several may be
    // non-null at once. The focused one is therefore tried first, and only then the fixed order
    // tree, list box, list view, grid. With a tree and a grid both offered, focus in the grid
    // copies the grid, and focus on a button copies the tree.
    if (HasFocus(tree))
        return CopyTreeViewAsText(tree, false);
    if (HasFocus(box))
        return CopyListBoxSelection(box);
    if (HasFocus(view))
        return CopyListViewAsText(view, false);
    if (HasFocus(grid))
        return CopyGridCell(grid);
    if (tree)
        return CopyTreeViewAsText(tree, false);
    if (box)
        return CopyListBoxSelection(box);
    if (view)
        return CopyListViewAsText(view, false);
    if (grid)
        return CopyGridCell(grid);
    // Last resort: no known control, but a data-aware one whose dataset is open.
    if (TDataSet* ds = GetActiveDataSet(); ds && ds->Active())
        CopyDataSetAsText(ds, false, 0, 0);
}

void TFmBaseForm::CopyAllMethod()
{
    CopyAllData();
}

void TFmBaseForm::CopyAllData()
{
    if (QWidget* edit = FocusedEdit()) {
        // Copy takes only the selection, so everything is selected first; the edit is left that
        // way afterwards.
        SelectAllMethod();
        EditCommand(edit, &QLineEdit::copy, &QTextEdit::copy, &QPlainTextEdit::copy);
        return;
    }
    QTreeWidget* tree = GetActiveTreeView();
    QListWidget* box = GetActiveListBox();
    TStyledListView* list = GetActiveListView();
    QTreeView* view = list ? list->View() : nullptr;
    QTableView* grid = GetActiveDBGrid();
    // Selecting everything works on the same box here, because the focused-edit case has already
    // returned and the list box is next in SelectAllMethod. The box stays fully selected
    // afterwards.
    const auto copyBox = [this, box] {
        SelectAllMethod();
        CopyListBoxSelection(box);
    };
    // Same precedence as in CopyMethod, focus first and then the fixed order, so that copy and
    // copy all act on the same control.
    if (HasFocus(tree))
        return CopyTreeViewAsText(tree, true);
    if (HasFocus(box))
        return copyBox();
    if (HasFocus(view))
        return CopyListViewAsText(view, true);
    if (HasFocus(grid))
        return CopyGridAll(grid);
    if (tree)
        return CopyTreeViewAsText(tree, true);
    if (box)
        return copyBox();
    if (view)
        return CopyListViewAsText(view, true);
    if (grid)
        return CopyGridAll(grid);
    if (TDataSet* ds = GetActiveDataSet(); ds && ds->Active())
        CopyDataSetAsText(ds, true, 0, 0);
}

void TFmBaseForm::CutMethod()
{
    if (EditHasSelection()) {
        EditCommand(FocusedEdit(), &QLineEdit::cut, &QTextEdit::cut, &QPlainTextEdit::cut);
        return;
    }
    if (QListWidget* box = GetActiveListBox()) {
        CopyListBoxSelection(box);
        // Copying must come first, as the items are gone after this. Deleting a QListWidgetItem
        // takes it out of its list, and selectedItems() returned a separate list of pointers, so
        // the loop is not disturbed by the removals.
        qDeleteAll(box->selectedItems());
    }
}

void TFmBaseForm::DeleteMethod()
{
    if (EditHasSelection()) {
        ClearSelectedText(FocusedEdit());
        return;
    }
    if (QListWidget* box = GetActiveListBox()) {
        // Painting is held back so that removing many items redraws the box once and not for every
        // item.
        box->setUpdatesEnabled(false);
        qDeleteAll(box->selectedItems());
        box->setUpdatesEnabled(true);
    }
}

void TFmBaseForm::PasteMethod()
{
    EditCommand(FocusedEdit(), &QLineEdit::paste, &QTextEdit::paste, &QPlainTextEdit::paste);
}

void TFmBaseForm::SelectAllMethod()
{
    if (QWidget* edit = FocusedEdit()) {
        EditCommand(edit, &QLineEdit::selectAll, &QTextEdit::selectAll, &QPlainTextEdit::selectAll);
        return;
    }
    if (QListWidget* box = GetActiveListBox()) {
        box->selectAll();
        return;
    }
    if (TStyledListView* list = GetActiveListView())
        list->View()->selectAll();
}

// Find, replace and find next search the active rich edit, else the active grid,
// with what the dialog service's prompts remember; find and replace ask first.
namespace {

// Shared by find, replace and find next. The request is read after the prompt, so it holds what
// the user has just entered; a cancelled prompt searches nothing. Without prompts installed the
// call does nothing, which is also why the enabled queries test for them.
void FindOrReplace(TFmBaseForm& form, bool replace, bool prompt)
{
    TFindPrompts* prompts = FindPrompts();
    if (!prompts)
        return;
    if (prompt && !(replace ? prompts->PromptReplace() : prompts->PromptFind()))
        return;
    const TFindRequest r = prompts->FindRequest();
    if (QTextEdit* edit = form.GetActiveRichEdit())
        FindInRichEdit(edit, r.FindText, r.MatchWhole, r.SearchAll, r.ReplaceText, r.ReplaceAll, replace);
    else if (QTableView* grid = form.GetActiveDBGrid())
        FindInDbGrid(grid, r.FindText, r.MatchWhole, r.SearchAll, r.SearchAll, r.ReplaceText, r.ReplaceAll, replace);
}

} // namespace

bool TFmBaseForm::GetFindMethodEnabled()
{
    if (!FindPrompts())
        return false;
    if (GetActiveRichEdit())
        return true;
    const TDataSet* d = GetActiveDataSet();
    // Being at the beginning and at the end at once means that the dataset has no rows, so there
    // is nothing to search.
    return GetActiveDBGrid() && d && d->Active() && !(d->Bof() && d->Eof());
}

void TFmBaseForm::FindMethod()
{
    FindOrReplace(*this, false, true);
}

bool TFmBaseForm::GetReplaceMethodEnabled()
{
    if (!FindPrompts())
        return false;
    if (GetActiveRichEdit())
        return true;
    TDataSet* d = GetActiveDataSet();
    // Unlike find, replace asks whether the dataset can be modified and does not look at whether
    // it has rows.
    return GetActiveDBGrid() && d && d->Active() && d->CanModify();
}

void TFmBaseForm::ReplaceMethod()
{
    FindOrReplace(*this, true, true);
}

bool TFmBaseForm::GetFindNextMethodEnabled()
{
    const TFindPrompts* prompts = FindPrompts();
    if (!prompts || prompts->FindRequest().FindText.isEmpty())
        return false;
    // Find next repeats the last kind of search, so it takes over the conditions of that kind:
    // after a replace, a dataset that cannot be modified disables it.
    return prompts->FindRequest().LastWasReplace ? GetReplaceMethodEnabled() : GetFindMethodEnabled();
}

void TFmBaseForm::FindNextMethod()
{
    TFindPrompts* prompts = FindPrompts();
    if (!prompts)
        return;
    // Has to come before FindOrReplace, which reads the request again; the repeated search then
    // runs without the search-all setting of the first one.
    prompts->ClearSearchAll();
    FindOrReplace(*this, prompts->FindRequest().LastWasReplace, false);
}

// Sorting works through a table's index field names.
bool TFmBaseForm::GetOrderMethodEnabled()
{
    return qobject_cast<TTable*>(GetActiveDataSet()) != nullptr;
}

void TFmBaseForm::OrderMethod()
{
    SortDataSetByColumns(GetActiveDataSet());
}

bool TFmBaseForm::GetFilterMethodEnabled()
{
    return GetActiveDataSet() != nullptr;
}

void TFmBaseForm::FilterMethod()
{
    EditDataSetFilter(GetActiveDataSet());
}

bool TFmBaseForm::GetToExcelEnabled()
{
    // The export takes its text from CopyAllData, so it is possible exactly when copy all is.
    return GetCopyAllMethodEnabled();
}

bool TFmBaseForm::IsRowsCopy() const
{
    // A focused grid settles it, as in CopyAllData. Otherwise a tree or list view is copied ahead
    // of a grid, and its text is not dataset rows.
    if (HasFocus(GetActiveDBGrid()))
        return true;
    if (GetActiveTreeView() || GetActiveListView())
        return false;
    return GetActiveDBGrid() != nullptr || GetActiveDataSet() != nullptr;
}

TXlsxSheetText TFmBaseForm::ActiveSheet(bool viaClipboard)
{
    const bool rows = IsRowsCopy();
    // While an edit is focused, grid and dataset stay null, so the sheet is just the edit's text,
    // with no column information.
    QTableView* grid = IsEditFocused() ? nullptr : GetActiveDBGrid();
    TDataSet* dataset = nullptr;
    // The grid's own dataset goes before the window's active one, so that the columns described
    // below belong to the rows being exported.
    if (!IsEditFocused())
        dataset = grid && DataSetOfControl(grid) ? DataSetOfControl(grid) : GetActiveDataSet();
    QString text;
    if (viaClipboard) {
        // This replaces what the user had on the clipboard. Only ToExcel takes this way;
        // SaveAsMethod reads the rows directly and leaves the clipboard alone.
        CopyAllData();
        text = QGuiApplication::clipboard()->text();
    } else if (dataset && dataset->Active()) {
        text = DataSetText(dataset, true, 0, 0);
    } else if (grid) {
        text = GridRowsText(grid);
    }
    TXlsxSheetText sheet = TXlsxSheetText::FromTabText(text);
    // Tab-separated text does not say which columns are text, so that is asked of the dataset or,
    // without one, of the grid. It is done only for rows, since the columns of a copied tree or
    // list have nothing to do with the fields.
    if (rows && dataset)
        sheet.TextColumns = DataSetTextColumns(dataset);
    else if (rows && grid)
        sheet.TextColumns = GridTextColumns(grid);
    return sheet;
}

void TFmBaseForm::ToExcel()
{
    // The sheet is built once and kept, so the offer to save it below needs no second copy. The
    // temporary name holds month, day, time and milliseconds: 5 March, 14:07:09.042 gives
    // QM0305140709042.xlsx.
    const TXlsxSheetText sheet = ActiveSheet(true);
    // In the user's own temporary folder under a name taken exclusively: nobody can
    // put a file or a link there first.
    const QString path = MakeUniqueFileName(
        GetTempDir() + QStringLiteral("QM") + QDateTime::currentDateTime().toString(QStringLiteral("MMddhhmmsszzz")) + QStringLiteral(".xlsx"),
        false);
    // Removes the temporary file on every way out except a successful open: a failed write, no
    // program to open it, or a refusal to save.
    auto drop = qScopeGuard([&path] { QFile::remove(path); });
    WriteXlsxWorkbook(path, sheet);
    if (OpenWithDesktop(QUrl::fromLocalFile(path))) {
        // The spreadsheet program has the workbook now.
        drop.dismiss();
        return;
    }
    if (!ConfirmAction(QStringLiteral("桌面上没有可以打开Excel工作簿(.xlsx)的程序.要把这些记录另存为工作簿文件吗?"), false, true))
        return;
    SaveSheetAs(sheet);
}

bool TFmBaseForm::GetSaveAsMethodEnabled()
{
    QTableView* grid = GetActiveDBGrid();
    return grid && grid->model() && grid->model()->columnCount() > 0;
}

void TFmBaseForm::SaveAsMethod()
{
    SaveSheetAs(ActiveSheet(false));
}

bool TFmBaseForm::SaveSheetAs(const TXlsxSheetText& sheet)
{
    const QString title = StripCaptionSuffix(windowTitle());
    const QString chosen = ChooseSaveFile(this, QStringLiteral("另存为Excel工作簿"),
                                          (title.isEmpty() ? QStringLiteral("记录") : title) + QStringLiteral(".xlsx"),
                                          {QStringLiteral("Excel工作簿 (*.xlsx)")}, QStringLiteral("xlsx"));
    if (chosen.isEmpty())
        return false;
    // Only a name with no suffix gets one: "report" becomes "report.xlsx", while a suffix the user
    // typed is kept as it is.
    const QString path = QFileInfo(chosen).suffix().isEmpty() ? chosen + QStringLiteral(".xlsx") : chosen;
    // Written beside under another name and put in place whole: a file of that name
    // stays as it was until the new one is complete.
    const QString work = MakeUniqueFileName(QFileInfo(path).absolutePath() + QStringLiteral("/.qm-workbook.xlsx"), false);
    // Until the rename succeeds, any exception or failure removes the half-made file, so nothing
    // is left in the user's folder.
    auto drop = qScopeGuard([&work] { QFile::remove(work); });
    WriteXlsxWorkbook(work, sheet);
    // The work name was taken private; the workbook gets the modes of the file it
    // replaces, or those the user's mask gives a new file.
    struct stat old {};
    mode_t mode = 0;
    if (::stat(QFile::encodeName(path).constData(), &old) == 0) {
        // Keeps just the permission bits of the old file: 0100644 gives 0644.
        mode = old.st_mode & 0777;
    } else {
        // Read, not set and put back: another thread may be making a file meanwhile.
        mode_t mask = 022;
        // The line reads like "Umask: 0022", in octal, and the text after its six-character label
        // is parsed in base 8. If the file cannot be opened or has no such line, 022 stays in
        // force.
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray& line : status.readAll().split('\n'))
                if (line.startsWith("Umask:"))
                    mask = mode_t(line.mid(6).trimmed().toUInt(nullptr, 8));
        // A mask of 022 gives 0644, and 077 gives 0600.
        mode = 0666 & ~mask;
    }
    ::chmod(QFile::encodeName(work).constData(), mode);
    // The work file lies in the target's own folder because rename cannot cross file systems. Its
    // modes are set before this step, so the workbook does not appear under its final name with
    // the private ones. On failure the exception leaves an existing target untouched.
    if (::rename(QFile::encodeName(work).constData(), QFile::encodeName(path).constData()) != 0)
        throw Exception(QStringLiteral("不能写入文件 [%1].").arg(QDir::toNativeSeparators(path)));
    // The work name no longer exists once the rename is done, so the guard has nothing left to
    // remove.
    drop.dismiss();
    ShowMsgBox(QStringLiteral("记录已经保存到工作簿 [%1].").arg(QDir::toNativeSeparators(path)), mbInformation);
    return true;
}

bool TFmBaseForm::GetCustomRichEditWordWrapEnabled()
{
    return GetActiveRichEdit() != nullptr;
}

bool TFmBaseForm::GetCustomRichEditWordWrapChecked()
{
    const QTextEdit* edit = GetActiveRichEdit();
    // Every wrap mode other than NoWrap counts as on, whether it wraps at the window's width or at
    // a fixed one.
    return edit && edit->lineWrapMode() != QTextEdit::NoWrap;
}

void TFmBaseForm::CustomRichEditWordWrap()
{
    // Switches to the opposite of the editor's present state, which is read from the editor
    // itself; no separate flag can get out of step with it.
    SetEditorWordWrap(GetActiveRichEdit(), !GetCustomRichEditWordWrapChecked());
}
