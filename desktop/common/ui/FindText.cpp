/*
 * Finds text in a rich edit or in the rows of a dataset, optionally replaces it, and leaves the
 * cursor on the match. The two dataset searches work alike: they disable the controls, remember
 * the row in a bookmark, walk with First or Next until Eof, and leave the rest to a scope guard.
 * That guard enables the controls on every way out and goes back to the bookmark only when nothing
 * was found.
 */
#include "desktop/common/ui/FindText.h"
#include "core/common/WildcardMatch.h"
#include "core/common/db/CodedFieldText.h"
#include "desktop/common/ui/MsgBox.h"
#include "core/common/db/TaskScope.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QAbstractItemView>
#include <QScopeGuard>
#include <QTableView>
#include <QTextDocument>
#include <QTextEdit>

namespace {

void NotFound(const QString& findText)
{
    ShowMsgBox(QStringLiteral("[%1] 没有找到.").arg(findText), mbInformation);
}

} // namespace

TDataSet* DataSetOfControl(const QObject* control)
{
    if (!control)
        return nullptr;
    // A missing property or an object of another type casts to null, and the search goes on with
    // the view's model.
    if (auto* ds = qobject_cast<TDataSet*>(control->property("DataSet").value<QObject*>()))
        return ds;
    if (auto* view = qobject_cast<const QAbstractItemView*>(control); view && view->model())
        return qobject_cast<TDataSet*>(view->model()->property("DataSet").value<QObject*>());
    return nullptr;
}

void FindInRichEdit(QTextEdit* edit, const QString& findText, bool matchWhole, bool fromStart,
                    const QString& replaceText, bool replaceAll, bool replace)
{
    const QTextDocument::FindFlags flags =
        matchWhole ? (QTextDocument::FindWholeWords | QTextDocument::FindCaseSensitively) : QTextDocument::FindFlags();
    // Starting behind the selection keeps a repeated search from finding the match it has just
    // selected.
    int position = fromStart ? 0 : edit->textCursor().selectionEnd();
    bool found = false;
    QTextCursor block(edit->document());
    // One edit block makes all replacements a single undo step; the guard below closes it however
    // the function ends.
    if (replace)
        block.beginEditBlock();
    const auto endBlock = qScopeGuard([&] {
        if (replace)
            block.endEditBlock();
    });
    do {
        QTextCursor match = edit->document()->find(findText, position, flags);
        if (match.isNull())
            break;
        found = true;
        edit->setFocus();
        edit->setTextCursor(match);
        if (replace) {
            match.insertText(replaceText);
            edit->setTextCursor(match);
        }
        // The next search starts behind the inserted text, so replacing "a" by "aa" does not match
        // its own result and the loop comes to an end.
        position = match.position();
    } while (replace && replaceAll);
    if (found)
        edit->ensureCursorVisible();
    else
        NotFound(findText);
}

void FindInDbGrid(QTableView* grid, const QString& findText, bool matchWhole, bool allColumns, bool fromStart,
                  const QString& replaceText, bool replaceAll, bool replace)
{
    TDataSet* ds = DataSetOfControl(grid);
    if (!ds || !ds->Active())
        return;
    const int fieldCount = ds->FieldCount();
    // Without a current cell the column is -1, which becomes 0; the upper bound keeps the column
    // inside the dataset's fields.
    const int selected = qBound(0, grid->currentIndex().column(), qMax(0, fieldCount - 1));
    const bool wildcards = findText.contains(QLatin1Char('*')) || findText.contains(QLatin1Char('?'));
    // "abc" becomes "*abc*" and so matches anywhere in a cell; with matchWhole the pattern is not
    // used, as the cell is compared directly.
    const QString pattern = matchWhole || wildcards ? findText : QLatin1Char('*') + findText + QLatin1Char('*');
    const Qt::CaseSensitivity replaceCase = matchWhole ? Qt::CaseSensitive : Qt::CaseInsensitive;

    ds->DisableControls();
    const TBookmark back = ds->GetBookmark();
    bool found = false;
    {
        TTaskScope task(QStringLiteral("处理中..."));
        // Declared after the task, so it runs before the task scope ends. GotoBookmark must not
        // throw out of it: EnableControls would be skipped, and an exception leaving a destructor
        // ends the program.
        const auto restore = qScopeGuard([&] {
            if (!found) {
                try {
                    ds->GotoBookmark(back);
                } catch (...) {
                    // Going back is best effort; the search itself is over.
                }
            }
            ds->EnableControls();
        });

        // Where the search starts: the rest of the current row, or the next row.
        int firstField = 0;
        bool searchCurrentRow = false;
        const bool lastColumn = selected >= fieldCount - 1;
        // A trial step: moving on once tells whether a row follows the current one. Both branches
        // below go back to the bookmark before anything is searched.
        if (!ds->Eof())
            ds->Next();
        const bool atEnd = ds->Eof();
        if (atEnd && !(allColumns && !lastColumn))
            ds->GotoBookmark(back);
        else {
            ds->GotoBookmark(back);
            if (allColumns && fromStart) {
                ds->First();
            } else if (allColumns && !lastColumn) {
                // The rest of the current row comes first. With 5 fields and column 2 selected,
                // this row is searched in fields 3 to 4 and the following rows in 0 to 4.
                searchCurrentRow = true;
                firstField = selected + 1;
            } else {
                ds->Next();
            }
            if (searchCurrentRow || !ds->Eof()) {
                int count = 0;
                for (; !ds->Eof(); ds->Next()) {
                    if (++count % 1000 == 0)
                        task.Step(-1, QStringLiteral("已处理记录 %1 千条...").arg(count / 1000));
                    const int from = allColumns ? firstField : selected;
                    const int to = allColumns ? fieldCount - 1 : selected;
                    // Only the first row visited starts behind the selected column.
                    firstField = 0;
                    bool stop = false;
                    for (int f = from; f <= to && !stop; ++f) {
                        TField* field = ds->Fields(f);
                        // This also holds for the selected column: if it is hidden or binary, no
                        // row matches.
                        if (!field->Visible || field->IsBlob())
                            continue;
                        const QString text = field->DisplayText();
                        const bool match = matchWhole ? text == findText : WildcardMatch(text, pattern);
                        if (!match)
                            continue;
                        // Set before the row is edited, so when Edit or Post raises, the dataset
                        // stays on the row concerned instead of going back.
                        found = true;
                        // Records count from 1 and model rows from 0, so record 5 is row 4; qMax
                        // keeps a record number below 1 at row 0.
                        if (grid->model())
                            grid->setCurrentIndex(grid->model()->index(qMax(0, ds->RecNo() - 1), f));
                        if (replace) {
                            QString changed = text;
                            // Changes every occurrence in the cell, with the same regard to case
                            // as the search: without matchWhole, "Abc abc" with "abc" replaced by
                            // "x" gives "x x".
                            changed.replace(findText, replaceText, replaceCase);
                            // Each matching cell is edited and posted by itself, so a row with two
                            // matches is posted twice under replaceAll.
                            ds->Edit();
                            if (changed.isEmpty())
                                field->Clear();
                            else if (!field->Origin.isEmpty())
                                field->SetAsString(CodedFieldStoredText(field->Origin, field->DisplayLabel(), changed));
                            else
                                field->SetAsString(changed);
                            ds->Post();
                        }
                        stop = !(replace && replaceAll);
                    }
                    // Leaving here skips the loop's Next, which keeps the dataset on the row of
                    // the match.
                    if (stop)
                        break;
                }
            }
        }
    }
    // Waits for the inner scope to end, so the controls are enabled again before the message box
    // opens.
    if (!found)
        NotFound(findText);
}

bool LocateFieldValue(TDataSet* dataset, const QString& fieldName, const QString& value)
{
    // Resolved before DisableControls, so an unknown name raises with nothing to undo.
    TField* field = dataset->FieldByName(fieldName);
    dataset->DisableControls();
    const TBookmark back = dataset->GetBookmark();
    bool found = false;
    const auto restore = qScopeGuard([&] {
        if (!found)
            dataset->GotoBookmark(back);
        dataset->EnableControls();
    });
    for (dataset->First(); !dataset->Eof(); dataset->Next()) {
        // Compares the field's own text, not its display text, and regards case; the first equal
        // row wins.
        if (field->AsString() == value) {
            found = true;
            break;
        }
    }
    return found;
}
