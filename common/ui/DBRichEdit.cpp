/*
 * Keeps a plain-text editor and a dataset field in step through a TFieldLink. ValueChanged leads
 * to LoadFromField; a user's edit reaches the field through contentsChanged, TextEdited and
 * WriteBackToField. Both paths set FLoading, because each can trigger the signal that starts the
 * other.
 */
#include "common/ui/DBRichEdit.h"
#include "common/ui/FieldLink.h"
#include "common/ui/MsgBox.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/ui/Exception.h"

#include <QScopeGuard>

TDBRichEdit::TDBRichEdit(QWidget* parent) : QTextEdit(parent), FLink(new TFieldLink(this))
{
    setAcceptRichText(false);
    // Every move and every change of the field (ours, or a paste into the grid).
    connect(FLink, &TFieldLink::ValueChanged, this, [this] {
        if (!FLoading)
            LoadFromField();
    });
    connect(FLink, &TFieldLink::StateChanged, this, [this] { setReadOnly(!FLink->CanModify()); });
    connect(document(), &QTextDocument::contentsChanged, this, &TDBRichEdit::TextEdited);
}

void TDBRichEdit::SetDataSet(TDataSet* dataSet)
{
    FLink->SetDataSet(dataSet);
}

TDataSet* TDBRichEdit::DataSet() const
{
    return FLink->DataSet();
}

QObject* TDBRichEdit::DataSetObject() const
{
    return FLink->DataSet();
}

QString TDBRichEdit::DataField() const
{
    return FLink->FieldName();
}

void TDBRichEdit::SetDataField(const QString& name)
{
    FLink->SetFieldName(name);
}

TField* TDBRichEdit::Field() const
{
    return FLink->Field();
}

QString TDBRichEdit::FieldText() const
{
    // toPlainText separates lines with a lone LF, so "a\nb" becomes "a\r\nb" here; LoadFromField
    // does the reverse.
    return toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

void TDBRichEdit::LoadFromField()
{
    FLoading = true;
    const auto done = qScopeGuard([this] { FLoading = false; });
    TField* field = Field();
    const QString text = field ? field->AsString().replace(QStringLiteral("\r\n"), QStringLiteral("\n")) : QString();
    // Setting equal text again would needlessly reset the cursor and the undo history.
    if (text != toPlainText())
        setPlainText(text);
    document()->setModified(false);
    setReadOnly(!FLink->CanModify());
}

void TDBRichEdit::TextEdited()
{
    if (FLoading)
        return;
    try {
        // While this is set, a ValueChanged caused by the write cannot reload the text under the
        // user's cursor. The guard ends with the try block, so the flag is already false when the
        // handler runs LoadFromField.
        FLoading = true;
        const auto done = qScopeGuard([this] { FLoading = false; });
        WriteBackToField();
    } catch (const Exception& e) {
        // A record that refuses the change keeps its text, and so does the edit.
        ShowMsgBox(e.Message(), mbError);
        LoadFromField();
    }
}

void TDBRichEdit::WriteBackToField()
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
