/*
 * Keeps a plain-text edit and a dataset field in step in both directions. Signals of the field
 * link reload the edit, and changes of the document are written back to the field. Both paths
 * share FLoading, which keeps one from setting off the other. Line breaks are LF in the edit and
 * CR LF in the field, converted at each crossing.
 */
#include "desktop/dataviews/texteditor/DBMemoEdit.h"
#include "desktop/common/ui/FieldLink.h"
#include "desktop/common/ui/MsgBox.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/base/Exception.h"

#include <QScopeGuard>

TDBMemoEdit::TDBMemoEdit(QWidget* parent) : QTextEdit(parent), FLink(new TFieldLink(this))
{
    setAcceptRichText(false);
    // Every move and every change of the field (ours, or a paste into the grid).
    connect(FLink, &TFieldLink::ValueChanged, this, [this] {
        if (!FLoading)
            LoadFromField();
    });
    connect(FLink, &TFieldLink::StateChanged, this, [this] { setReadOnly(!FLink->CanModify()); });
    connect(document(), &QTextDocument::contentsChanged, this, &TDBMemoEdit::TextEdited);
}

void TDBMemoEdit::SetDataSet(TDataSet* dataSet)
{
    FLink->SetDataSet(dataSet);
}

TDataSet* TDBMemoEdit::DataSet() const
{
    return FLink->DataSet();
}

QObject* TDBMemoEdit::DataSetObject() const
{
    return FLink->DataSet();
}

QString TDBMemoEdit::DataField() const
{
    return FLink->FieldName();
}

void TDBMemoEdit::SetDataField(const QString& name)
{
    FLink->SetFieldName(name);
}

TField* TDBMemoEdit::Field() const
{
    return FLink->Field();
}

QString TDBMemoEdit::FieldText() const
{
    return toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

void TDBMemoEdit::LoadFromField()
{
    FLoading = true;
    const auto done = qScopeGuard([this] { FLoading = false; });
    TField* field = Field();
    const QString text = field ? field->AsString().replace(QStringLiteral("\r\n"), QStringLiteral("\n")) : QString();
    // setPlainText resets the caret and the undo history, so an equal text is left in place.
    if (text != toPlainText())
        setPlainText(text);
    document()->setModified(false);
    setReadOnly(!FLink->CanModify());
}

void TDBMemoEdit::TextEdited()
{
    if (FLoading)
        return;
    try {
        // Held while storing, so that the field's own change signal does not reload the edit under
        // the user's caret. The guard sits inside the try block and has cleared the flag before
        // the catch block reloads.
        FLoading = true;
        const auto done = qScopeGuard([this] { FLoading = false; });
        WriteBackToField();
    } catch (const Exception& e) {
        // A record that refuses the change keeps its text, and so does the edit.
        ShowMsgBox(e.Message(), mbError);
        LoadFromField();
    }
}

// The field is used without a null test, so CanModify must be false when none is bound.
void TDBMemoEdit::WriteBackToField()
{
    if (!FLink->CanModify())
        return;
    TField* field = Field();
    const QString text = FieldText();
    if (text == field->AsString())
        return;
    FLink->Edit();
    field->SetAsString(text);
}
