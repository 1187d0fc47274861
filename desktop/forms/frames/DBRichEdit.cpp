/*
 * Keeps a text editor in step with one field of a data source, in the reading direction. A new
 * source, a new field name and the source's change signal all end in LoadFromField. The field is
 * looked up afresh on each load, so no field pointer is held between calls.
 */
#include "desktop/forms/frames/DBRichEdit.h"
#include "core/forms/document/EditorText.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"

TDBRichEdit::TDBRichEdit(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(false);
}

void TDBRichEdit::SetDataSource(TDataSource* source)
{
    // Without this, signals of the previous source would go on reloading the editor.
    disconnect(FLink);
    FSource = source;
    if (source)
        FLink = connect(source, &TDataSource::DataChange, this, [this](TField* changed) {
            // A change of another field leaves the text being edited alone.
            if (!changed || changed == Field())
                LoadFromField();
        });
    LoadFromField();
}

void TDBRichEdit::SetDataField(const QString& fieldName)
{
    FFieldName = fieldName;
    LoadFromField();
}

TField* TDBRichEdit::Field() const
{
    TDataSet* dataset = FSource ? FSource->DataSet() : nullptr;
    if (!dataset || !dataset->Active() || FFieldName.isEmpty())
        return nullptr;
    return dataset->FindField(FFieldName);
}

void TDBRichEdit::LoadFromField()
{
    const TField* field = Field();
    const QString text = field ? EditorLinesText(field->AsString()) : QString();
    // setPlainText resets the cursor and the undo history, so an equal text is not set again.
    if (text != toPlainText())
        setPlainText(text);
    document()->setModified(false);
}
