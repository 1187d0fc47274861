/*
 * Edits the mapper's current record through the generic dialog for list rows. The visible fields
 * from the name column onward become inputs, and each input's kind, taken from the mapping level,
 * field name and position, decides how its value turns into text and back. A temporary tree widget
 * with a single row carries the texts between the record and the dialog. The loop ends when the
 * record is posted or the dialog is cancelled; a refused post reopens the dialog on the same row.
 */
#include "schema/mapmanager/MappingRecordEditor.h"
#include "common/Scrambler.h"
#include "common/db/Mapper.h"
#include "common/ui/MsgBox.h"
#include "forms/propertyeditor/EditItemProperties.h"
#include "platform/data/Field.h"
#include <QTreeWidget>

namespace {

// How one input maps to its column.
enum TInputKind { ikText, ikYesNo, ikEngine, ikPassword };

const QStringList& yesNoChoices()
{
    // The order counts: inputText and takeText treat the first entry as yes and the second as no.
    static const QStringList choices{QStringLiteral("是"), QStringLiteral("否")};
    return choices;
}

const QStringList& engineChoices()
{
    // The position is the number stored in the field: BDE 0, ADO 1, dbExpress 2. Reordering the
    // list would change the meaning of existing records.
    static const QStringList choices{QStringLiteral("BDE"), QStringLiteral("ADO"), QStringLiteral("dbExpress")};
    return choices;
}

struct TInput {
    TField* Field;
    TInputKind Kind;
};

TInputKind kindOf(TMappingLevel level, const QString& fieldName, bool lastVisible)
{
    // Tested first, so the last visible column is a yes/no input whatever its name and level.
    if (lastVisible)
        return ikYesNo;
    if (level == mlFields && fieldName == QLatin1String("A10"))
        return ikYesNo;
    if (level == mlDatabases && fieldName == QLatin1String("A7"))
        return ikEngine;
    if (level == mlDatabases && fieldName == QLatin1String("A4"))
        return ikPassword;
    return ikText;
}

QString inputText(const TInput& input)
{
    const TField* f = input.Field;
    switch (input.Kind) {
    // Null and 0 both show as no, and any other number as yes.
    case ikYesNo: return yesNoChoices().at((!f->IsNull() && f->AsInteger() != 0) ? 0 : 1);
    case ikEngine: {
        const qint64 engine = f->IsNull() ? 0 : f->AsInteger();
        // Null shows the first engine, while a number outside the list, such as 3, shows an empty
        // text.
        return engine >= 0 && engine < engineChoices().size() ? engineChoices().at(int(engine)) : QString();
    }
    // The same call is used here for display and in takeText for storing, so it has to undo
    // itself.
    case ikPassword: return ScrambleText(f->AsString());
    case ikText: return f->AsString();
    }
    return QString();
}

void takeText(const TInput& input, const QString& text)
{
    switch (input.Kind) {
    case ikYesNo: input.Field->SetAsInteger(text == yesNoChoices().first() ? 1 : 0); return;
    // indexOf gives -1 for a text that is not in the list, and the lower bound turns that into 0,
    // the first engine.
    case ikEngine: input.Field->SetAsInteger(qMax(0, int(engineChoices().indexOf(text)))); return;
    case ikPassword: input.Field->SetAsString(ScrambleText(text)); return;
    case ikText: input.Field->SetAsString(text); return;
    }
}

// The flags of one input: name and display required, the rest by its column.
TColumnEditFlag flagsOf(TMappingLevel level, int column, const TInput& input, const QStringList& nameChoices)
{
    TColumnEditFlags flags;
    const QString name = input.Field->FieldName();
    // The first two columns are decided by position before the kind is looked at, so the name and
    // display name rules win over the others.
    if (column == 0)
        AddColumnEditFlags(flags, nameChoices, 0, EditFlagRequired | EditFlagWildcards | EditFlagInList);
    else if (column == 1)
        AddColumnEditFlags(flags, std::nullopt, 0, EditFlagRequired);
    else if (input.Kind == ikYesNo)
        AddColumnEditFlags(flags, yesNoChoices(), 0, EditFlagRequired | EditFlagInList);
    else if (input.Kind == ikEngine)
        AddColumnEditFlags(flags, engineChoices(), 0, EditFlagRequired | EditFlagInList);
    else if (input.Kind == ikPassword)
        AddColumnEditFlags(flags, std::nullopt, 0, EditFlagMasked);
    else if (level == mlDatabases && name == QLatin1String("A5"))
        AddColumnEditFlags(flags, std::nullopt, 0, EditFlagDbExpressConnection);
    else if (level == mlDatabases && name == QLatin1String("A6"))
        AddColumnEditFlags(flags, std::nullopt, 0, EditFlagAdoConnection);
    else if (level == mlFields && (name == QLatin1String("A12") || name == QLatin1String("A14")))
        AddColumnEditFlags(flags, std::nullopt, 0, EditFlagExpression);
    else if (level == mlFields && name == QLatin1String("A13"))
        AddColumnEditFlags(flags, std::nullopt, 0, EditFlagColor);
    // A plain text column matches no branch; value(0) on the empty list then yields a default
    // entry, so every column still has one.
    return flags.value(0);
}

}

bool EditMappingRecord(TMapper* mapper, TMappingLevel level, const QStringList& nameChoices, const QString& caption)
{
    QList<TInput> inputs;
    for (int i = mapper->NameColumn(); i < mapper->FieldCount(); ++i)
        if (mapper->Fields(i)->Visible)
            inputs.append({mapper->Fields(i), ikText});
    // A second pass, because the last visible column is known only after all inputs are collected.
    for (int c = 0; c < inputs.size(); ++c)
        inputs[c].Kind = kindOf(level, inputs[c].Field->FieldName(), c == inputs.size() - 1);

    // The dialog edits a list row: one column per input, numbers checked as the
    // column's type asks (right-aligned columns are numeric, role 1 marks decimals).
    QTreeWidget row;
    row.setColumnCount(int(inputs.size()));
    QTreeWidgetItem* header = row.headerItem();
    TColumnEditFlags flags;
    // Owned by the tree widget, so it lives across all rounds of the dialog and goes when the
    // function returns.
    auto* item = new QTreeWidgetItem(&row);
    for (int c = 0; c < inputs.size(); ++c) {
        const TInput& input = inputs.at(c);
        header->setText(c, input.Field->DisplayLabel());
        if (input.Kind == ikText && input.Field->IsNumeric()) {
            header->setTextAlignment(c, Qt::AlignRight);
            header->setData(c, Qt::UserRole, (input.Field->DataType() == ftFloat || input.Field->DataType() == ftCurrency) ? 1 : 0);
        }
        flags.append(flagsOf(level, c, input, nameChoices));
        item->setText(c, inputText(input));
    }

    for (;;) {
        if (!EditItemProperties(item, &flags, caption)) {
            if (mapper->State() == dsEdit || mapper->State() == dsInsert)
                mapper->Cancel();
            return false;
        }
        try {
            // After a refused post the mapper may still be editing or inserting, so Edit is called
            // only from the browse state.
            if (mapper->State() == dsBrowse)
                mapper->Edit();
            for (int c = 0; c < inputs.size(); ++c)
                takeText(inputs.at(c), item->text(c));
            mapper->Post();
            return true;
        } catch (const std::exception& e) {
            ShowMsgBox(QString::fromUtf8(e.what()), mbError);
        }
    }
}
