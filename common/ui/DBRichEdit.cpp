#include "common/ui/DBRichEdit.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "common/ui/MsgBox.h"
#include "platform/ui/Exception.h"

#include <QScopeGuard>

TDBRichEdit::TDBRichEdit(QWidget* parent) : QTextEdit(parent), FSource(new TDataSource(this))
{
    setAcceptRichText(false);
    connect(FSource, &TDataSource::DataChange, this, [this](TField* field) {
        // The field's own change (ours, or a paste into the grid) and every move.
        if (!FLoading && (!field || field == Field()))
            LoadFromField();
    });
    connect(FSource, &TDataSource::StateChange, this, [this] { setReadOnly(!DataSet() || !DataSet()->CanModify()); });
    connect(document(), &QTextDocument::contentsChanged, this, &TDBRichEdit::TextEdited);
}

TDBRichEdit::~TDBRichEdit() = default;

void TDBRichEdit::SetDataSet(TDataSet* dataSet)
{
    FSource->SetDataSet(dataSet);
    LoadFromField();
}

TDataSet* TDBRichEdit::DataSet() const
{
    return FSource->DataSet();
}

QObject* TDBRichEdit::DataSetObject() const
{
    return FSource->DataSet();
}

void TDBRichEdit::SetDataField(const QString& name)
{
    FFieldName = name;
    LoadFromField();
}

TField* TDBRichEdit::Field() const
{
    TDataSet* d = DataSet();
    return d && d->Active() && !FFieldName.isEmpty() ? d->FindField(FFieldName) : nullptr;
}

QString TDBRichEdit::FieldText() const
{
    return toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

void TDBRichEdit::LoadFromField()
{
    FLoading = true;
    const auto done = qScopeGuard([this] { FLoading = false; });
    TField* field = Field();
    const QString text = field ? field->AsString().replace(QStringLiteral("\r\n"), QStringLiteral("\n")) : QString();
    if (text != toPlainText())
        setPlainText(text);
    document()->setModified(false);
    setReadOnly(!field || !DataSet()->CanModify());
}

void TDBRichEdit::TextEdited()
{
    if (FLoading)
        return;
    try {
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
    TField* field = Field();
    TDataSet* d = DataSet();
    if (!field || !d->CanModify())
        return;
    const QString text = FieldText();
    if (text == field->AsString())
        return;
    if (d->State() != dsEdit && d->State() != dsInsert)
        d->Edit();
    field->SetAsString(text);
}
