/*
 * Shows one record as captioned editors in a scroll box and writes the changes back, for a tree
 * item or the current record of a data source. An Execute call stores its target and the column
 * flags, builds the rows and runs the dialog. Builders leave what later steps need on the widgets,
 * as dynamic properties: check marks, the bound field and whether the text was edited. CanAccept
 * hands edited texts to their fields, validates the controls and writes the item or posts the
 * record. Text handlers swapped on fields last until the destructor restores them.
 */
#include "desktop/forms/propertyeditor/DataEditor.h"
#include "ui_DataEditor.h"
#include "desktop/forms/propertyeditor/ChooserDialogs.h"
#include "desktop/forms/propertyeditor/ConnectionDialogs.h"
#include "core/common/Scrambler.h"
#include "core/common/SqlText.h"
#include "desktop/common/ui/ConnectionStringEdit.h"
#include "desktop/common/ui/ListHelpers.h"
#include "desktop/common/ui/MsgBox.h"
#include "core/common/NotAvailable.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/base/Colors.h"
#include "platform/base/Exception.h"
#include "platform/base/ModalSeam.h"
#include "desktop/shell/ImageList.h"
#include "desktop/shell/dialogset/DialogSet.h"
#include "desktop/shell/Guarded.h"

#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTreeWidget>

namespace {

const char* MarksProperty = "CheckMarks";
const char* RowProperty = "EditorRow";
const char* FlagProperty = "ButtonFlag";
const char* EditorProperty = "ValueControl";
const char* FieldProperty = "BoundField";
const char* DirtyProperty = "TextEdited";

int MarksOf(const QWidget* w)
{
    return w->property(MarksProperty).toInt();
}

// Adds to the marks already there, since the builders and AddButton each contribute. EditFlag and
// CheckMark values share this one number, so their bits must not overlap.
void AddMarks(QWidget* w, int marks)
{
    w->setProperty(MarksProperty, MarksOf(w) | marks);
}

void SetControlText(QWidget* w, const QString& text)
{
    // Filling a control must not look like typing: setEditText would emit editTextChanged and mark
    // the row as edited.
    const QSignalBlocker block(w);
    // TConnectionStringEdit is a QLineEdit too, so it has to be tested before the plain line edit.
    if (auto* c = qobject_cast<QComboBox*>(w))
        c->setEditText(text);
    else if (auto* connection = qobject_cast<TConnectionStringEdit*>(w))
        connection->SetConnectionString(text);
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
}

// The accelerator letters: A to Z without C, H and O, which the Help, OK and Cancel
// buttons use.
QString Accelerator(int row)
{
    // Row 0 gets (&A), row 2 (&D) and row 22 (&Z); from row 23 on the caption has no letter.
    static const QString letters = QStringLiteral("ABDEFGIJKLMNPQRSTUVWXYZ");
    return row < letters.size() ? QStringLiteral("(&%1)").arg(letters.at(row)) : QString();
}

bool IsEditing(const TDataSet* dataset)
{
    return dataset->State() == dsEdit || dataset->State() == dsInsert;
}

}

struct TFmDataEditor::TRowGeometry {
    int W = -1;            // the caption column
    int H = 0;             // the height of a row
    int Top = 4;           // the top of the row being built
    int ClientWidth = 0;
    int StarWidth = 0;
};

TFmDataEditor::TFmDataEditor(QWidget* parent) : TFmDialog(parent), ui(new Ui::TFmDataEditor)
{
    setObjectName(QStringLiteral("FmDataEditor"));
    setWindowTitle(QStringLiteral("属性"));
    ui->setupUi(ClientArea());
    ClientArea()->setMinimumSize(553, 433);
    ui->Image1->setPixmap(ImageList1Icon(45).pixmap(32, 32));
    FRows = new QWidget;
    FRows->setObjectName(QStringLiteral("ScrollBoxRows"));
    ui->ScrollBox1->setWidget(FRows);
    RunCreateHandler();
}

TFmDataEditor::~TFmDataEditor()
{
    // The fields get their own text handlers back.
    for (const TFieldHooks& hooks : std::as_const(FHooks)) {
        if (!hooks.Field)
            continue;
        hooks.Field->OnGetText = hooks.OnGetText;
        hooks.Field->OnSetText = hooks.OnSetText;
    }
    delete ui;
}

// A missing list, or a row past its end, gives default flags. Buttons and validation read the list
// again through the pointer, so it must outlive the dialog's run.
TColumnEditFlag TFmDataEditor::FlagsOf(int row) const
{
    if (!ColumnFlags || row >= ColumnFlags->size())
        return {};
    return ColumnFlags->at(row);
}

// The builders only append rows, so an instance serves one Execute. Cancelling needs no undo here,
// because the item is written in WriteBack alone.
bool TFmDataEditor::Execute(QTreeWidgetItem* item, const TColumnEditFlags* columnFlags, const QString& caption)
{
    ColumnFlags = columnFlags;
    ListItem = item;
    BuildFromListItem();
    if (!caption.isEmpty())
        SetCaptionSuffix(this, caption);
    return ShowModal() == QDialog::Accepted;
}

// BuildFromDataSource puts the dataset into edit state, so leaving by Cancel or by an exception
// has to end that state. On acceptance WriteBack ends it with Post.
bool TFmDataEditor::Execute(TDataSource* source, const TColumnEditFlags* columnFlags, const QString& caption)
{
    ColumnFlags = columnFlags;
    DataSource = source;
    bool accepted = false;
    try {
        BuildFromDataSource();
        if (!caption.isEmpty())
            SetCaptionSuffix(this, caption);
        accepted = ShowModal() == QDialog::Accepted;
    } catch (...) {
        CancelPendingEdit();
        throw;
    }
    if (!accepted)
        CancelPendingEdit();
    return accepted;
}

// The state alone decides: an edit or insert the caller had begun before Execute is dropped as
// well. Without a dataset or a pending edit nothing happens.
void TFmDataEditor::CancelPendingEdit()
{
    TDataSet* dataset = DataSource ? DataSource->DataSet() : nullptr;
    if (dataset && IsEditing(dataset))
        dataset->Cancel();
}

// The width the rows have in the scroll box, less its scroll bar when they will not
// fit; the box is not laid out yet while the rows are built.
int TFmDataEditor::RowsClientWidth(int rows, int rowHeight) const
{
    const QRect client = ui->ScrollBox1->contentsRect();
    // Ten rows of 30 pixels need 4 + 300 + 4 = 308 pixels, so a box 300 high gives up the width of
    // a scroll bar and one 308 high does not.
    const bool scrolls = 4 + rows * rowHeight + 4 > client.height();
    return client.width() - (scrolls ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0);
}

// Room between the box's left edge and the widest caption.
constexpr int CaptionIndent = 8;

// Captions are right-aligned: whatever its length, a label ends at CaptionIndent + W + 4, which
// leaves 8 pixels before the editor for the required star.
QLabel* TFmDataEditor::AddRowLabel(const QString& caption, int row, const TRowGeometry& g)
{
    auto* label = new QLabel(caption + Accelerator(row), FRows);
    label->adjustSize();
    label->move(CaptionIndent + g.W + 4 - label->width(), g.Top + 4);
    return label;
}

// The position in FLabels and FEditors is the row number, so rows must be placed in order from 0.
// With W 100 and a client width of 500 the editor starts at 120 and is 360 wide, ending 20 pixels
// short of the edge.
void TFmDataEditor::PlaceEditor(QWidget* editor, QLabel* label, int row, const TRowGeometry& g)
{
    editor->setProperty(RowProperty, row);
    editor->setGeometry(CaptionIndent + g.W + 12, g.Top + 1, g.ClientWidth - CaptionIndent - g.W - 32,
                        editor->sizeHint().height());
    label->setBuddy(editor);
    FLabels << label;
    FEditors << editor;
}

void TFmDataEditor::AddRequiredMarker(QWidget* editor, const TRowGeometry& g)
{
    AddMarks(editor, EditFlagRequired);
    auto* star = new QLabel(QStringLiteral("*"), FRows);
    star->setStyleSheet(QStringLiteral("color: red"));
    star->adjustSize();
    star->move(editor->x() - g.StarWidth - 1, g.Top + 4);
}

// The column index is also the row index and the index into the column flags. ListItem must belong
// to a tree widget, whose header supplies captions and number formats.
void TFmDataEditor::BuildFromListItem()
{
    QTreeWidget* view = ListItem->treeWidget();
    QTreeWidgetItem* header = view->headerItem();
    const int columns = view->columnCount();
    const QFontMetrics fm(font());
    TRowGeometry g;
    for (int c = 0; c < columns; ++c)
        g.W = qMax(g.W, fm.horizontalAdvance(header->text(c) + QStringLiteral("(W)")));
    g.H = 2 * fm.height();
    g.ClientWidth = RowsClientWidth(columns, g.H);
    g.StarWidth = fm.horizontalAdvance(u'*');
    for (int c = 0; c < columns; ++c) {
        const TColumnEditFlag flags = FlagsOf(c);
        QLabel* label = AddRowLabel(header->text(c), c, g);
        QWidget* editor;
        if (flags.Choices) {
            auto* combo = new QComboBox(FRows);
            combo->setEditable(true);
            // NoInsert keeps typed texts from becoming choices, which would make the in-list check
            // accept them.
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->addItems(*flags.Choices);
            editor = combo;
            if (flags.Flags & EditFlagInList)
                AddMarks(editor, EditFlagInList);
        } else {
            // A connection string never shows its passwords.
            auto* edit = (flags.Flags & EditFlagAdoConnection) ? new TConnectionStringEdit(FRows) : new QLineEdit(FRows);
            if (flags.Flags & (EditFlagMasked | EditFlagScrambled))
                edit->setEchoMode(QLineEdit::Password);
            editor = edit;
        }
        // A right-aligned column counts as numeric: header user data of 0, or none at all, asks
        // for whole numbers, other values allow decimals.
        if (header->textAlignment(c) & Qt::AlignRight)
            AddMarks(editor, header->data(c, Qt::UserRole).toInt() == 0 ? CheckMarkInteger : CheckMarkDecimal);
        if (flags.Flags & EditFlagWildcards)
            AddMarks(editor, EditFlagWildcards);
        // Placed before the star and the buttons are added, because both take their position from
        // the editor's geometry.
        PlaceEditor(editor, label, c, g);
        if (flags.Flags & EditFlagRequired)
            AddRequiredMarker(editor, g);
        if (flags.Flags & EditFlagMultiChoice)
            AddButton(editor, c, EditFlagMultiChoice, g.Top);
        if (!flags.Choices) {
            if (flags.Flags & EditFlagFieldList)
                AddButton(editor, c, EditFlagFieldList, g.Top);
            if (flags.Flags & EditFlagExpression)
                AddButton(editor, c, EditFlagExpression, g.Top);
        }
        SetControlText(editor, GetListItemColumn(ListItem, c));
        g.Top += g.H;
    }
    FRows->resize(g.ClientWidth, g.Top + 4);
}

// Starts the edit, then builds a row for each visible field. The source must have a dataset; one
// that cannot be modified is still shown, but neither CommitEditors nor WriteBack changes it.
void TFmDataEditor::BuildFromDataSource()
{
    TDataSet* dataset = DataSource->DataSet();
    if (dataset->CanModify() && !IsEditing(dataset))
        dataset->Edit();
    QList<TField*> fields;
    for (TField* field : dataset->FieldList())
        if (field->Visible)
            fields << field;
    const QFontMetrics fm(font());
    TRowGeometry g;
    for (TField* field : std::as_const(fields))
        g.W = qMax(g.W, fm.horizontalAdvance(field->DisplayLabel() + QStringLiteral("(W)")));
    g.H = 2 * fm.height();
    g.ClientWidth = RowsClientWidth(int(fields.size()), g.H);
    g.StarWidth = fm.horizontalAdvance(u'*');
    for (int row = 0; row < fields.size(); ++row) {
        TField* field = fields.at(row);
        // Flags go by position among the visible fields, not in FieldList: when the second of
        // three fields is hidden, the third is row 1 and takes entry 1.
        const TColumnEditFlag flags = FlagsOf(row);
        QLabel* label = AddRowLabel(field->DisplayLabel(), row, g);
        QWidget* editor;
        if (flags.Choices) {
            auto* combo = new QComboBox(FRows);
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->addItems(*flags.Choices);
            editor = combo;
            if (flags.Flags & EditFlagCoded) {
                // The coded handler ignores a text that is no choice, so the in-list mark is what
                // makes ValidateValues report it.
                InstallCodedText(field, flags);
                AddMarks(editor, EditFlagInList);
            }
            AddMarks(editor, flags.Flags & (EditFlagInList | EditFlagWildcards));
        } else {
            // A connection string never shows its passwords.
            auto* edit = (flags.Flags & EditFlagAdoConnection) ? new TConnectionStringEdit(FRows) : new QLineEdit(FRows);
            if (flags.Flags & (EditFlagMasked | EditFlagScrambled))
                edit->setEchoMode(QLineEdit::Password);
            if (flags.Flags & EditFlagScrambled)
                InstallScrambledText(field);
            AddMarks(edit, flags.Flags & EditFlagWildcards);
            editor = edit;
        }
        // This property makes the row a bound one: CommitEditors and SetEditorText find the field
        // through it, and editors of a list item lack it.
        editor->setProperty(FieldProperty, QVariant::fromValue<QObject*>(field));
        PlaceEditor(editor, label, row, g);
        if ((flags.Flags & EditFlagRequired) || field->Required)
            AddRequiredMarker(editor, g);
        if (flags.Flags & EditFlagMultiChoice)
            AddButton(editor, row, EditFlagMultiChoice, g.Top);
        if (!flags.Choices)
            for (int flag : {EditFlagAdoConnection, EditFlagDbExpressConnection, EditFlagExpression, EditFlagColor})
                if (flags.Flags & flag)
                    AddButton(editor, row, flag, g.Top);
        // Read only after the handlers above are installed, so that the control shows the choice
        // or the plain text instead of the stored code or scrambled form.
        SetControlText(editor, field->Text());
        // What the user types reaches the field when the dialog is confirmed, as a
        // bound control hands its text over when it is left.
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            connect(combo, &QComboBox::editTextChanged, this, [editor] { editor->setProperty(DirtyProperty, true); });
        else
            connect(static_cast<QLineEdit*>(editor), &QLineEdit::textEdited, this, [editor] { editor->setProperty(DirtyProperty, true); });
        g.Top += g.H;
    }
    FRows->resize(g.ClientWidth, g.Top + 4);
}

// Saves a field's handlers the first time only, as a second save would record the dialog's own
// handlers as the originals. It must run before they are replaced.
void TFmDataEditor::HookField(TField* field)
{
    for (const TFieldHooks& hooks : std::as_const(FHooks))
        if (hooks.Field == field)
            return;
    FHooks << TFieldHooks{field, field->OnGetText, field->OnSetText};
}

// The field holds the code of the chosen text: it shows the text of its code and
// takes a typed text as that text's code; a text that is no choice leaves it as it is.
void TFmDataEditor::InstallCodedText(TField* field, const TColumnEditFlag& flags)
{
    HookField(field);
    const QStringList choices = flags.Choices.value_or(QStringList());
    const QList<int> codes = flags.Codes;
    // Only choices with a code count: with choices A, B, C and codes 10, 20 the count is 2, so 20
    // shows as B, 30 shows as empty, and entering C changes nothing.
    const qsizetype count = qMin(choices.size(), codes.size());
    field->OnGetText = [choices, codes, count](TField* f, QString& text, bool) {
        text.clear();
        if (f->IsNull())
            return;
        const qint64 value = f->AsInteger();
        for (qsizetype i = 0; i < count; ++i)
            if (codes.at(i) == value) {
                text = choices.at(i);
                return;
            }
    };
    field->OnSetText = [choices, codes, count](TField* f, const QString& text) {
        const qsizetype i = choices.indexOf(text);
        if (i >= 0 && i < count)
            f->SetAsInteger(codes.at(i));
    };
}

// The field keeps the scrambled form; the dialog shows and takes the plain text.
void TFmDataEditor::InstallScrambledText(TField* field)
{
    HookField(field);
    // The same call serves both directions, which requires ScrambleText to undo itself.
    field->OnGetText = [](TField* f, QString& text, bool) { text = ScrambleText(f->AsString()); };
    field->OnSetText = [](TField* f, const QString& text) { f->SetAsString(ScrambleText(text)); };
}

// Each button takes 21 pixels from the editor's right end. An editor at 100 with width 200 shrinks
// to 179 and the button stands at 280; a second one leaves 158 and stands at 259, so later buttons
// go further left.
void TFmDataEditor::AddButton(QWidget* editor, int row, int flag, int top)
{
    editor->resize(editor->width() - 21, editor->height());
    auto* button = new QPushButton(QStringLiteral("..."), FRows);
    button->setProperty(FlagProperty, flag);
    button->setProperty(RowProperty, row);
    button->setProperty(EditorProperty, QVariant::fromValue<QObject*>(editor));
    button->setGeometry(editor->x() + editor->width() + 1, top + 1, 20, 19);
    AddMarks(editor, flag);
    connect(button, &QPushButton::clicked, this, Guarded([this, editor, flag] {
        switch (flag) {
        case EditFlagMultiChoice: MultiChoiceButtonClick(editor); break;
        case EditFlagFieldList: FieldListButtonClick(editor); break;
        case EditFlagExpression: ExpressionButtonClick(editor); break;
        case EditFlagAdoConnection: AdoButtonClick(editor); break;
        case EditFlagDbExpressConnection: DbExpressButtonClick(editor); break;
        case EditFlagColor: ColorButtonClick(editor); break;
        default: break;
        }
    }));
}

QList<QPushButton*> TFmDataEditor::RowButtons(int row) const
{
    QList<QPushButton*> buttons;
    for (QPushButton* button : FRows->findChildren<QPushButton*>())
        if (button->property(RowProperty).toInt() == row)
            buttons << button;
    std::sort(buttons.begin(), buttons.end(), [](QPushButton* a, QPushButton* b) { return a->x() > b->x(); });
    return buttons;
}

// An invalid row, such as the -1 ControlRow returns for an unknown control, gives an empty text.
// The result is also the key of the row in ModalValues and TakeModalValues.
QString TFmDataEditor::RowCaption(int row) const
{
    return row >= 0 && row < FLabels.size() ? StripAccelerator(FLabels.at(row)->text()) : QString();
}

int TFmDataEditor::ControlRow(const QWidget* control) const
{
    return int(FEditors.indexOf(const_cast<QWidget*>(control)));
}

TField* TFmDataEditor::BoundField(const QWidget* control) const
{
    return qobject_cast<TField*>(control->property(FieldProperty).value<QObject*>());
}

// The connection editor is asked for its string before the QLineEdit case can match, because its
// visible text leaves out the passwords and would lose them when written back.
QString TFmDataEditor::GetEditorText(const QWidget* control) const
{
    if (auto* c = qobject_cast<const QComboBox*>(control))
        return c->currentText();
    if (auto* connection = qobject_cast<const TConnectionStringEdit*>(control))
        return connection->ConnectionString();
    if (auto* e = qobject_cast<const QLineEdit*>(control))
        return e->text();
    return QString();
}

// A bound field takes the text at once and the control is reloaded from it, showing the field's
// own form of the value. Clearing the edited flag keeps CommitEditors from handing it over again.
// If SetText throws, the control keeps its old text.
void TFmDataEditor::SetEditorText(QWidget* control, const QString& text)
{
    TField* field = BoundField(control);
    if (!field) {
        SetControlText(control, text);
        return;
    }
    field->SetText(text);
    SetControlText(control, field->Text());
    control->setProperty(DirtyProperty, false);
}

void TFmDataEditor::MultiChoiceButtonClick(QWidget* editor)
{
    const int row = ControlRow(editor);
    QStringList chosen = SplitText(GetEditorText(editor), QStringLiteral(";"), false);
    if (ChooseListItems(chosen, FlagsOf(row).Choices.value_or(QStringList()), RowCaption(row), false))
        SetEditorText(editor, chosen.join(u';'));
    editor->setFocus();
}

void TFmDataEditor::FieldListButtonClick(QWidget* editor)
{
    if (!DialogSet)
        RaiseNotAvailable(QStringLiteral("字段选择对话框"));
    QStringList chosen = SplitText(GetEditorText(editor), QStringLiteral(","), false);
    if (DialogSet->SelectTableFields(chosen, RowCaption(ControlRow(editor))))
        SetEditorText(editor, chosen.join(u','));
    editor->setFocus();
}

void TFmDataEditor::ExpressionButtonClick(QWidget* editor)
{
    QString text = GetEditorText(editor);
    if (EditExpressionText(text, RowCaption(ControlRow(editor))))
        SetEditorText(editor, text);
    editor->setFocus();
}

void TFmDataEditor::AdoButtonClick(QWidget* editor)
{
    // An empty answer stands for cancelled, so the old string stays.
    const QString chosen = ChooseAdoConnectionString(GetEditorText(editor));
    if (!chosen.isEmpty())
        SetEditorText(editor, chosen);
    editor->setFocus();
}

void TFmDataEditor::DbExpressButtonClick(QWidget* editor)
{
    const QString chosen = ChooseDbExpressConnection(GetEditorText(editor));
    if (!chosen.isEmpty())
        SetEditorText(editor, chosen);
    editor->setFocus();
}

void TFmDataEditor::ColorButtonClick(QWidget* editor)
{
    // The colour is kept as a decimal TColor number; a text that is not a whole number, an empty
    // one included, starts the choice at black.
    bool whole = false;
    const int current = GetEditorText(editor).trimmed().toInt(&whole);
    const TColor start = whole ? current : clBlack;
    if (const auto answer = AnswerFromSeam({QStringLiteral("Color"), windowTitle(), QString(), {{QStringLiteral("Color"), start}}})) {
        if (answer->Accepted)
            SetEditorText(editor, QString::number(answer->Values.value(QStringLiteral("Color")).toInt()));
        editor->setFocus();
        return;
    }
    const quint32 rgb = ColorToRgb(start);
    QColorDialog dialog(QColor(int(rgb >> 16 & 0xFF), int(rgb >> 8 & 0xFF), int(rgb & 0xFF)), this);
    if (dialog.exec() == QDialog::Accepted) {
        const QColor chosen = dialog.selectedColor();
        SetEditorText(editor, QString::number(RgbToColor(chosen.red(), chosen.green(), chosen.blue())));
    }
    editor->setFocus();
}

void TFmDataEditor::showEvent(QShowEvent* event)
{
    TFmDialog::showEvent(event);
    FormShow();
}

void TFmDataEditor::FormShow()
{
    if (!FEditors.isEmpty())
        FEditors.first()->setFocus();
}

QVariantMap TFmDataEditor::ModalValues() const
{
    QVariantMap values;
    for (int i = 0; i < FEditors.size(); ++i)
        values.insert(RowCaption(i), GetEditorText(FEditors.at(i)));
    return values;
}

void TFmDataEditor::TakeModalValues(const QVariantMap& values)
{
    for (int i = 0; i < FEditors.size(); ++i) {
        if (!values.contains(RowCaption(i)))
            continue;
        SetControlText(FEditors.at(i), values.value(RowCaption(i)).toString());
        // Set by hand, because SetControlText blocks the signal that does this for a combo box and
        // setText emits no textEdited; otherwise CommitEditors would skip the row.
        FEditors.at(i)->setProperty(DirtyProperty, true);
    }
}

// Bound controls hand the texts the user typed to their fields; a text the field
// refuses is reported and its control keeps the focus.
bool TFmDataEditor::CommitEditors()
{
    // Stops at the first refusal. Earlier rows have already reached their fields and are not sent
    // again on the next try; cancelling the dialog drops them with the pending edit.
    for (QWidget* editor : std::as_const(FEditors)) {
        TField* field = BoundField(editor);
        if (!field || !editor->property(DirtyProperty).toBool() || !field->DataSet()->CanModify())
            continue;
        try {
            field->SetText(GetEditorText(editor));
        } catch (const Exception& e) {
            ShowMsgBox(e.Message(), mbError);
            editor->setFocus();
            return false;
        }
        editor->setProperty(DirtyProperty, false);
    }
    return true;
}

// Checks what the controls show, edited or not, and stops at the first failure. It runs after
// CommitEditors, so a text rejected here may already be in its field, though not posted.
bool TFmDataEditor::ValidateValues()
{
    for (int i = 0; i < FEditors.size(); ++i) {
        QWidget* editor = FEditors.at(i);
        const int marks = MarksOf(editor);
        const QString text = GetEditorText(editor);
        const QString caption = RowCaption(i);
        const auto fail = [editor](const QString& message) {
            ShowMsgBox(message, mbWarning);
            editor->setFocus();
            return false;
        };
        if ((marks & EditFlagRequired) && text.isEmpty())
            return fail(QStringLiteral("属性 [%1] 不能为空.").arg(caption));
        // An empty text passes the number checks; forbidding it is left to the required mark.
        // Blanks around the number are ignored, so 12 between blanks passes and 12.5 does not.
        if ((marks & CheckMarkInteger) && !text.isEmpty()) {
            bool ok = false;
            text.trimmed().toLongLong(&ok);
            if (!ok)
                return fail(QStringLiteral("值 [%1] 不是一个有效的整数.").arg(text));
        }
        if ((marks & CheckMarkDecimal) && !text.isEmpty()) {
            bool ok = false;
            text.trimmed().toDouble(&ok);
            if (!ok)
                return fail(QStringLiteral("值 [%1] 不是一个有效的浮点数.").arg(text));
        }
        // A text such as ab* is a pattern and is excused from the list check, but only where the
        // row allows wildcards.
        const bool wild = (marks & EditFlagWildcards) && (text.contains(u'*') || text.contains(u'?'));
        // Case matters, and an empty text fails too unless the list holds an empty choice.
        if ((marks & EditFlagInList) && !wild) {
            auto* combo = qobject_cast<QComboBox*>(editor);
            if (combo && combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
                return fail(QStringLiteral("%1 [%2] 无效,请在列表中选取一个.").arg(caption, text));
        }
        // The row's "..." button for several choices: each part must be a choice.
        if (marks & EditFlagMultiChoice) {
            const QStringList choices = FlagsOf(i).Choices.value_or(QStringList());
            // Tracks the offset of each part, counting one separator after it: in ab;xyz the
            // second part starts at 2 + 1 = 3, so a bad xyz is selected from 3 for 3 characters.
            int start = 0;
            for (const QString& part : SplitText(text, QStringLiteral(";"), false)) {
                if (!choices.contains(part)) {
                    ShowMsgBox(QStringLiteral("%1 [%2] 无效,请在列表中选取一个.").arg(caption, part), mbWarning);
                    editor->setFocus();
                    if (auto* edit = qobject_cast<QLineEdit*>(editor))
                        edit->setSelection(start, int(part.size()));
                    else if (auto* combo = qobject_cast<QComboBox*>(editor); combo && combo->lineEdit())
                        combo->lineEdit()->setSelection(start, int(part.size()));
                    return false;
                }
                start += int(part.size()) + 1;
            }
        }
    }
    return true;
}

void TFmDataEditor::WriteRowValues()
{
    for (int i = 0; i < FEditors.size(); ++i)
        SetListItemColumn(ListItem, GetEditorText(FEditors.at(i)), i);
}

// The stored source decides the target. For a dataset CommitEditors has already filled the fields,
// so only Post remains; one not in edit state is left alone.
void TFmDataEditor::WriteBack()
{
    if (!DataSource) {
        WriteRowValues();
        return;
    }
    TDataSet* dataset = DataSource->DataSet();
    if (dataset->CanModify() && IsEditing(dataset))
        dataset->Post();
}

// Fields get the edited texts first, so that their refusals are reported before the general
// checks, and nothing is posted until both steps pass. An Exception from writing is shown and
// turned into false, so the user can correct the values or cancel.
bool TFmDataEditor::CanAccept()
{
    if (!CommitEditors() || !ValidateValues())
        return false;
    try {
        WriteBack();
    } catch (const Exception& e) {
        ShowMsgBox(e.Message(), mbError);
        return false;
    }
    return true;
}
