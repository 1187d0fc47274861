#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QObject;

// What each control of the two property sheets edits, as data: the control's
// object name, the object it writes (the chart, the sheet's current axis, title,
// wall, the legend, or the layer), the property path from there, how the control
// reads and writes it, and its range or the enumeration names in item order. The
// sheets bind their controls from these tables, and the tables are checked against
// the chart kit without any window.
enum class TBindRoot { Chart, Axis, Title, Wall, Legend, Series };

enum class TBindKind {
    Check,        // check box: boolean := Checked
    CheckNot,     // check box: boolean := not Checked
    CheckOrdinal, // check box: ordinal 1 when checked, 0 when not; loaded checked for any but 0
    Choice,       // radio group or drop-down: ordinal := item index
    Spin,         // up-down: integer := position within Min..Max in steps of Step (floats load truncated)
    Track,        // track bar: integer := position; ValueLabel shows it
    Apply,        // edit and its apply button: floating point := the edit's number
    Text,         // edit: text := the edit's text
    Lines,        // memo: lines := the memo's lines
    Whole,        // edit: integer := the text as a whole number, 0 when it is none
    Pen,          // the pen editor on the pen
    Brush,        // the brush editor on the brush
    Font,         // the font dialog on the font
    Color,        // the colour dialog on the colour
};

struct TSheetBinding {
    int Page = 0;          // chart sheet: the page index; layer sheet: the page's number 1 to 11
    QString Control;       // the control's object name
    TBindRoot Root = TBindRoot::Chart;
    QByteArray Path;       // dotted property path from the root
    TBindKind Kind = TBindKind::Check;
    int Min = 0;
    int Max = 0;
    int Step = 1;          // an up-down's increment, a track bar's tick interval
    QStringList Values;    // the enumeration's names in item order
    QString ValueLabel;    // a track bar's value label
    QString Button;        // an apply edit's button
};

const QList<TSheetBinding>& ChartPropertyBindings();
const QList<TSheetBinding>& SeriesPropertyBindings();

// The object a dotted path ends on and the last name, or nullptr when a step of
// the path is no property of its object (a layer kind without that part).
QObject* BoundOwner(QObject* root, const QByteArray& path, QByteArray* name);
// The property at the path, or an invalid variant when there is none.
QVariant ReadBound(QObject* root, const QByteArray& path);
// Writes the property at the path; false when there is none or it refuses the value.
bool WriteBound(QObject* root, const QByteArray& path, const QVariant& value);
// The number in an apply box, as the sheets read it; raises a message naming the
// text when it is no number (an empty box included).
double ApplyBoxNumber(const QString& text);
// A floating-point value as the apply boxes show it.
QString FloatBoxText(double value);
