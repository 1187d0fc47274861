#pragma once
#include <QString>

class QObject;
class QTableView;
class QTextEdit;
class TDataSet;

// The dataset a control shows: a data-aware control, or a grid's model, names it in
// its "DataSet" property. Grid columns are the dataset's fields in field order.
TDataSet* DataSetOfControl(const QObject* control);

// Searches a rich edit from the start or from the end of its selection, selects the
// first match and, with replace, replaces it (all of them with replaceAll, each
// search starting behind the inserted text). Whole words are matched with regard to
// case, other searches without. Nothing found: "[%s] 没有找到.".
void FindInRichEdit(QTextEdit* edit, const QString& findText, bool matchWhole, bool fromStart,
                    const QString& replaceText, bool replaceAll, bool replace);

// Searches the cells of the grid's dataset row by row from the row after the
// current one (allColumns: every visible, non-binary field, from the first row with
// fromStart; otherwise only the grid's selected field). A text without wildcards
// matches anywhere in a cell unless matchWhole; "*" and "?" match as wildcards. The
// match becomes the grid's selected field; replace stores the changed display text
// and posts the row. Nothing found: the dataset returns to its row and
// "[%s] 没有找到." is shown.
void FindInDbGrid(QTableView* grid, const QString& findText, bool matchWhole, bool allColumns, bool fromStart,
                  const QString& replaceText, bool replaceAll, bool replace);

// Moves the dataset to the first row whose field text equals value exactly; false
// (and the dataset back on its row) when there is none. An unknown field name raises
// before anything moves.
bool LocateFieldValue(TDataSet* dataset, const QString& fieldName, const QString& value);
