/*
 * Edits one record through a temporary, never shown tree item whose columns hold the field values
 * as texts. The column rules decide how a value becomes text, which checks the dialog applies and
 * how a changed text goes back into the field. Edit repeats dialog, write and post until the post
 * succeeds or the user cancels.
 */
#include "desktop/schema/systables/SystemRecordEditor.h"
#include "desktop/common/ui/MsgBox.h"
#include "desktop/forms/propertyeditor/EditItemProperties.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/base/Exception.h"
#include <QTreeWidget>

namespace {

// A field that is itself required makes its input required even if the rule does not say so.
int DialogFlags(const TColumnEditRule& rule, const TField* field)
{
    int flags = 0;
    if ((rule.Flags & cefRequired) || field->Required)
        flags |= EditFlagRequired;
    if (rule.Flags & (cefChoice | cefCoded))
        flags |= EditFlagInList;
    if (rule.Flags & cefCombine)
        flags |= EditFlagMultiChoice;
    if (rule.Flags & cefPassword)
        flags |= EditFlagMasked;
    return flags;
}

// Codes and texts pair by position, so lists of different length are not treated as coded; a
// position found in one could lie outside the other.
bool IsCoded(const TColumnEditRule& rule)
{
    return (rule.Flags & cefCoded) && rule.Codes.size() == rule.Choices.size();
}

// With codes 0, 1 and texts No, Yes, a stored 1 shows Yes. A null or a code outside the list, such
// as 7, shows an empty text.
QString InitialText(TField* field, const TColumnEditRule& rule)
{
    if (rule.Flags & cefPassword)
        return QString();
    if (IsCoded(rule)) {
        if (field->IsNull())
            return QString();
        const int at = rule.Codes.indexOf(int(field->AsInteger()));
        return at < 0 ? QString() : rule.Choices.at(at);
    }
    return field->Text();
}

// The reverse of InitialText: Yes stores 1 in that example. A text that is not among the choices
// leaves the field alone.
void WriteText(TField* field, const TColumnEditRule& rule, const QString& text)
{
    if (rule.Flags & cefPassword) {
        if (!text.isEmpty())
            field->SetAsString(text);
        return;
    }
    if (IsCoded(rule)) {
        const int at = rule.Choices.indexOf(text);
        if (at >= 0)
            field->SetAsInteger(rule.Codes.at(at));
        return;
    }
    field->SetText(text);
}

}  // namespace

bool TSystemRecordEditor::Edit(TDataSet* dataset, const QList<TColumnEditRule>& rules, const QString& captionSuffix,
                               const TRecordPost& post)
{
    const int count = dataset->FieldCount();
    QTreeWidget view;
    view.setColumnCount(count);
    auto* item = new QTreeWidgetItem(&view);
    TColumnEditFlags flags;
    QStringList initial;
    for (int i = 0; i < count; ++i) {
        TField* field = dataset->Fields(i);
        // Gives a default rule when there are fewer rules than fields.
        const TColumnEditRule rule = rules.value(i);
        view.headerItem()->setText(i, field->DisplayLabel());
        // Coded numbers are left out, as their input holds a choice text that would fail a number
        // check.
        if (field->IsNumeric() && !IsCoded(rule)) {
            // Right-aligned columns are checked as numbers: integers unless marked.
            view.headerItem()->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
            const bool whole = field->DataType() != ftFloat && field->DataType() != ftCurrency && field->DataType() != ftBCD;
            view.headerItem()->setData(i, Qt::UserRole, whole ? 0 : 1);
        }
        initial << InitialText(field, rule);
        item->setText(i, initial.last());
        // A column marked as a choice gets a list even when that list is empty; other columns
        // without choices get none.
        AddColumnEditFlags(flags, rule.Choices.isEmpty() && !(rule.Flags & (cefChoice | cefCombine))
                                      ? std::nullopt
                                      : std::optional<QStringList>(rule.Choices),
                           i, DialogFlags(rule, field));
    }
    for (;;) {
        if (!EditItemProperties(item, &flags, captionSuffix)) {
            if (dataset->State() == dsEdit || dataset->State() == dsInsert)
                dataset->Cancel();
            return false;
        }
        try {
            // Editing starts only after OK, so cancelling the first dialog on a browsed record
            // changes no state. A record being appended is already in insert state and stays
            // there.
            if (dataset->State() != dsEdit && dataset->State() != dsInsert)
                dataset->Edit();
            for (int i = 0; i < count; ++i) {
                const QString text = item->text(i);
                // An untouched input is skipped, so a code that could not be shown is not
                // overwritten by its empty text.
                if (text != initial.at(i))
                    WriteText(dataset->Fields(i), rules.value(i), text);
            }
            post();
            return true;
        } catch (const std::exception& e) {
            // The dialog opens again with what was typed, so nothing is lost.
            ShowMsgBox(QString::fromUtf8(e.what()), mbError);
        }
    }
}

void InstallSystemRecordEditor()
{
    // Static because only its address is handed over, so it must outlive this call; calling again
    // passes the same object.
    static TSystemRecordEditor editor;
    SetItemPropertyEditor(&editor);
}
