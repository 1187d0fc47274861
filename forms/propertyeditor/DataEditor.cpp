/*
 * Builds a property form from the columns of one tree row, checks what was typed and writes it
 * back. Execute stores the row and its flags, BuildFromListItem makes a label and an editor per
 * column, and CanAccept runs ValidateValues before WriteRowValues, so a failed check leaves the
 * row untouched. Building turns the column flags and header data into marks kept as a property on
 * each editor, and validation works from those marks. FEditors and FLabels run parallel, with the
 * column number as their index.
 */
#include "forms/propertyeditor/DataEditor.h"
#include "ui_DataEditor.h"
#include "common/ui/ListHelpers.h"
#include "common/ui/MsgBox.h"
#include "common/ui/NotAvailable.h"
#include "shell/ImageList.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTreeWidget>

namespace {

// Names of dynamic properties that tie run-time widgets to their checks, column and button kind.
const char* MarksProperty = "CheckMarks";
const char* RowProperty = "EditorRow";
const char* FlagProperty = "ButtonFlag";

int MarksOf(const QWidget* w)
{
    // An editor without the property yields 0, meaning no checks. EditFlag and CheckMark values
    // share this one bit mask, so their bits must not overlap.
    return w->property(MarksProperty).toInt();
}

void AddMarks(QWidget* w, int marks)
{
    w->setProperty(MarksProperty, MarksOf(w) | marks);
}

QString TextOf(const QWidget* w)
{
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return c->currentText();
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    return QString();
}

void SetTextOf(QWidget* w, const QString& text)
{
    if (auto* c = qobject_cast<QComboBox*>(w))
        c->setEditText(text);
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
}

// The accelerator letters: A to Z without C, H and O, which the Help, OK and Cancel
// buttons use.
QString Accelerator(int row)
{
    static const QString letters = QStringLiteral("ABDEFGIJKLMNPQRSTUVWXYZ");
    // Row 0 gets "(&A)" and row 2 "(&D)"; the 23 letters end at row 22, and later rows have no
    // accelerator.
    return row < letters.size() ? QStringLiteral("(&%1)").arg(letters.at(row)) : QString();
}

}

TFmDataEditor::TFmDataEditor(QWidget* parent) : TFmDialog(parent), ui(new Ui::TFmDataEditor)
{
    setObjectName(QStringLiteral("FmDataEditor"));
    setWindowTitle(QStringLiteral("属性"));
    ui->setupUi(ClientArea());
    ClientArea()->setMinimumSize(553, 433);
    ui->Image1->setPixmap(ImageList1Icon(45).pixmap(32, 32));
    FRows = new QWidget;
    FRows->setObjectName(QStringLiteral("ScrollBoxRows"));
    // The scroll area takes ownership of the rows widget, so the destructor deletes only the ui
    // object.
    ui->ScrollBox1->setWidget(FRows);
    RunCreateHandler();
}

TFmDataEditor::~TFmDataEditor()
{
    delete ui;
}

TColumnEditFlag TFmDataEditor::FlagsOf(int row) const
{
    // A missing or too short flag list is allowed: the columns beyond it get default flags.
    if (!ColumnFlags || row >= ColumnFlags->size())
        return {};
    return ColumnFlags->at(row);
}

bool TFmDataEditor::Execute(QTreeWidgetItem* item, const TColumnEditFlags* columnFlags, const QString& caption)
{
    // Only the pointer is kept, and validation reads the flags again, so the caller's list must
    // live until this returns. Rows are appended to the lists, so a dialog serves one call.
    ColumnFlags = columnFlags;
    ListItem = item;
    BuildFromListItem();
    if (!caption.isEmpty())
        SetCaptionSuffix(this, caption);
    return ShowModal() == QDialog::Accepted;
}

void TFmDataEditor::BuildFromListItem()
{
    // The item must already sit in a tree widget, since the captions, alignments and column count
    // come from there.
    QTreeWidget* view = ListItem->treeWidget();
    QTreeWidgetItem* header = view->headerItem();
    const int columns = view->columnCount();
    const QFontMetrics fm(font());
    int w = -1;
    // The label column is as wide as the widest caption with a broad sample accelerator, so that
    // labels aligned to its right edge fit.
    for (int c = 0; c < columns; ++c)
        w = qMax(w, fm.horizontalAdvance(header->text(c) + QStringLiteral("(W)")));
    const int h = 2 * fm.height();
    const int clientWidth = ui->ScrollBox1->viewport()->width();
    int top = 4;
    for (int c = 0; c < columns; ++c) {
        const TColumnEditFlag flags = FlagsOf(c);
        auto* label = new QLabel(header->text(c) + Accelerator(c), FRows);
        label->adjustSize();
        label->move(w + 4 - label->width(), top + 4);
        QWidget* editor;
        if (flags.Choices) {
            auto* combo = new QComboBox(FRows);
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->addItems(*flags.Choices);
            editor = combo;
            // The mark is set only beside a list of choices; a plain edit has nothing to be
            // checked against.
            if (flags.Flags & EditFlagInList)
                AddMarks(editor, EditFlagInList);
        } else {
            auto* edit = new QLineEdit(FRows);
            if (flags.Flags & (EditFlagMasked | EditFlagScrambled))
                edit->setEchoMode(QLineEdit::Password);
            editor = edit;
        }
        editor->setProperty(RowProperty, c);
        // Right alignment in the header marks a numeric column. Its user data then picks the kind:
        // 0 or none means whole numbers, anything else decimals.
        if (header->textAlignment(c) & Qt::AlignRight)
            AddMarks(editor, header->data(c, Qt::UserRole).toInt() == 0 ? CheckMarkInteger : CheckMarkDecimal);
        if (flags.Flags & EditFlagWildcards)
            AddMarks(editor, EditFlagWildcards);
        // With a client width of 500 and w at 80, the editor starts at 92 and is 388 wide, ending
        // at 480.
        editor->setGeometry(w + 12, top + 1, clientWidth - w - 32, editor->sizeHint().height());
        if (flags.Flags & EditFlagRequired) {
            AddMarks(editor, EditFlagRequired);
            auto* star = new QLabel(QStringLiteral("*"), FRows);
            star->setStyleSheet(QStringLiteral("color: red"));
            star->adjustSize();
            star->move(editor->x() - fm.horizontalAdvance(u'*') - 1, top + 4);
        }
        if (flags.Flags & EditFlagMultiChoice)
            AddButton(editor, c, EditFlagMultiChoice, top);
        if (!flags.Choices) {
            if (flags.Flags & EditFlagFieldList)
                AddButton(editor, c, EditFlagFieldList, top);
            if (flags.Flags & EditFlagExpression)
                AddButton(editor, c, EditFlagExpression, top);
        }
        // Set after the choices are added, because filling the combo box selects its first entry;
        // the row's own text replaces that even when the list lacks it.
        SetTextOf(editor, GetListItemColumn(ListItem, c));
        label->setBuddy(editor);
        FLabels << label;
        FEditors << editor;
        top += h;
    }
    FRows->resize(clientWidth, top + 4);
}

void TFmDataEditor::AddButton(QWidget* editor, int row, int flag, int top)
{
    // Each button takes 21 pixels from the editor's right end. An editor at 92 with width 388
    // shrinks to 367 and the button sits at 460; a second button would shrink it to 346 and sit at
    // 439, left of the first.
    editor->resize(editor->width() - 21, editor->height());
    auto* button = new QPushButton(QStringLiteral("..."), FRows);
    button->setProperty(FlagProperty, flag);
    button->setProperty(RowProperty, row);
    button->setGeometry(editor->x() + editor->width() + 1, top + 1, 20, 19);
    AddMarks(editor, flag);
    connect(button, &QPushButton::clicked, this, [this, editor, flag] {
        editor->setFocus();
        switch (flag) {
        case EditFlagMultiChoice: RaiseNotAvailable(QStringLiteral("列表选择对话框"));
        case EditFlagFieldList: RaiseNotAvailable(QStringLiteral("字段选择对话框"));
        default: RaiseNotAvailable(QStringLiteral("表达式编辑器"));
        }
    });
}

QString TFmDataEditor::RowCaption(int row) const
{
    return row < FLabels.size() ? StripAccelerator(FLabels.at(row)->text()) : QString();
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
        values.insert(RowCaption(i), TextOf(FEditors.at(i)));
    return values;
}

void TFmDataEditor::TakeModalValues(const QVariantMap& values)
{
    // Captions absent from the map leave their editors as they are.
    for (int i = 0; i < FEditors.size(); ++i)
        if (values.contains(RowCaption(i)))
            SetTextOf(FEditors.at(i), values.value(RowCaption(i)).toString());
}

bool TFmDataEditor::ValidateValues()
{
    for (int i = 0; i < FEditors.size(); ++i) {
        QWidget* editor = FEditors.at(i);
        const int marks = MarksOf(editor);
        const QString text = TextOf(editor);
        const QString caption = RowCaption(i);
        // Shows the message, moves the focus to the faulty editor and returns false, so the checks
        // end at the first failure.
        const auto fail = [editor](const QString& message) {
            ShowMsgBox(message, mbWarning);
            editor->setFocus();
            return false;
        };
        if ((marks & EditFlagRequired) && text.isEmpty())
            return fail(QStringLiteral("属性 [%1] 不能为空.").arg(caption));
        // Empty text passes both number checks; only the required mark forbids it. Here "3.5"
        // fails, as does a number beyond 64 bits, while the decimal check below accepts "3.5" and
        // "1e3".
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
        // A wildcard lifts only the list check: "AB*" need not be an entry, but in a numeric
        // column it has already failed above.
        const bool wild = (marks & EditFlagWildcards) && (text.contains(u'*') || text.contains(u'?'));
        if ((marks & EditFlagInList) && !wild) {
            auto* combo = qobject_cast<QComboBox*>(editor);
            if (combo && combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
                return fail(QStringLiteral("%1 [%2] 无效,请在列表中选取一个.").arg(caption, text));
        }
        if (marks & EditFlagMultiChoice) {
            const TColumnEditFlag flags = FlagsOf(i);
            if (text.isEmpty() || !flags.Choices)
                continue;
            // Parts must match a choice exactly, blanks included. For "A;B;X" with choices A and
            // B, start runs 0, 2, 4, so the message names X and the selection covers one character
            // at position 4.
            const QStringList parts = text.split(u';');
            int start = 0;
            for (const QString& part : parts) {
                if (!flags.Choices->contains(part)) {
                    ShowMsgBox(QStringLiteral("%1 [%2] 无效,请在列表中选取一个.").arg(caption, part), mbWarning);
                    editor->setFocus();
                    if (auto* edit = qobject_cast<QLineEdit*>(editor))
                        edit->setSelection(start, int(part.size()));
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
    // Texts go back as typed; the trimming in the number checks does not reach the row.
    for (int i = 0; i < FEditors.size(); ++i)
        SetListItemColumn(ListItem, TextOf(FEditors.at(i)), i);
}

bool TFmDataEditor::CanAccept()
{
    if (!ValidateValues())
        return false;
    WriteRowValues();
    return true;
}
