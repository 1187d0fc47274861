// Pasting the clipboard into the frame's dataset: one text into the selected field,
// a block of rows into new records, a picture into a graphic field.
#include "core/common/db/CodedFieldHandlers.h"
#include "desktop/common/ui/ListHelpers.h"
#include "core/common/db/TaskScope.h"
#include "desktop/dataviews/gridframe/GridEditor.h"
#include "desktop/dataviews/gridframe/PastedText.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/base/Exception.h"
#include "desktop/shell/BaseForm.h"
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QScopeGuard>
#include <QTableView>

namespace {

bool IsMemoField(const TField* field)
{
    return field->DataType() == ftMemo || field->DataType() == ftFmtMemo;
}

// The window around the frame, when it is one of ours with a generic paste.
TFmBaseForm* HostFormOf(QWidget* frame)
{
    return qobject_cast<TFmBaseForm*>(FindOwnerForm(frame));
}

// The first field, in field order, whose display label or name is the text.
TField* FieldNamedBy(TDataSet* dataSet, const QString& text)
{
    for (TField* field : dataSet->FieldList())
        if (field->DisplayLabel() == text || field->FieldName() == text)
            return field;
    return nullptr;
}

void EnsureEditing(TDataSet* dataSet)
{
    if (dataSet->State() != dsEdit && dataSet->State() != dsInsert)
        dataSet->Edit();
}

}  // namespace

bool TFmGridEditor::GetPasteMethodEnabled()
{
    if (TFmBaseForm* host = HostFormOf(this); host && host->GetPasteMethodEnabled())
        return true;
    TDataSet* d = FShown;
    if (!d || !d->Active() || !d->CanModify())
        return false;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return false;
    if (data->hasText())
        return true;
    if (!data->hasImage())
        return false;
    QTableView* grid = FocusedGrid();
    const QModelIndex current = grid ? grid->currentIndex() : QModelIndex();
    return current.isValid() && current.column() < d->FieldCount() &&
           d->Fields(current.column())->DataType() == ftGraphic;
}

void TFmGridEditor::PasteMethod()
{
    if (TFmBaseForm* host = HostFormOf(this); host && host->GetPasteMethodEnabled()) {
        host->PasteMethod();
        return;
    }
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data && data->hasText()) {
        PasteClipboardText();
        return;
    }
    if (TField* field = SelectedField(FocusedGrid()); field && field->DataType() == ftGraphic)
        PastePicture(field);
}

void TFmGridEditor::PastePicture(TField* field)
{
    const QImage picture = QGuiApplication::clipboard()->image();
    if (picture.isNull())
        return;
    // Graphic fields keep their pictures as bitmaps.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    EnsureEditing(FShown);
    field->SetValue(bytes);
}

void TFmGridEditor::PasteClipboardText()
{
    const QString text = QGuiApplication::clipboard()->text();
    TField* selected = SelectedField(FocusedGrid());
    if (!selected)
        return;
    TDataSet* d = FShown;
    if (text.isEmpty()) {
        EnsureEditing(d);
        selected->Clear();
        return;
    }
    if (!text.contains(QStringLiteral("\r\n"))) {
        EnsureEditing(d);
        SetCodedFieldText(selected, text);
        return;
    }
    bool memoShown = false;
    for (const TField* field : d->FieldList())
        memoShown = memoShown || (field->Visible && IsMemoField(field));
    PasteRows(SplitPastedLines(text, memoShown), text, selected);
}

void TFmGridEditor::PasteRows(const QStringList& lines, const QString& whole, TField* selected)
{
    TDataSet* d = FShown;
    const QStringList header = lines.value(0).split(QLatin1Char('\t'));
    bool named = false;
    for (const QString& label : header)
        named = named || FieldNamedBy(d, label);
    if (!named || lines.size() < 2) {
        // Not a block of rows: the text, line breaks and all, is one value.
        EnsureEditing(d);
        SetCodedFieldText(selected, whole);
        return;
    }
    // Text with more columns than the dataset has fields comes from somewhere else:
    // nothing of it is pasted.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qsizetype columns = lines[i].count(QLatin1Char('\t')) + 1;
        if (columns > d->FieldCount())
            throw Exception(QStringLiteral("粘贴的文本第 %1 行有 %2 列, 多于表的 %3 个字段, 没有粘贴任何记录.")
                                .arg(i + 1).arg(columns).arg(d->FieldCount()));
    }
    // A record the user left in edit mode is kept when changed and dropped when not,
    // so that appending does not store an empty record.
    if (d->State() == dsEdit || d->State() == dsInsert) {
        if (d->Modified())
            d->Post();
        else
            d->Cancel();
    }
    QList<TField*> bound;
    for (const QString& label : header) {
        TField* field = FieldNamedBy(d, label);
        bound << (field && !field->ReadOnly ? field : nullptr);
    }
    d->DisableControls();
    const auto enable = qScopeGuard([d] { d->EnableControls(); });
    TTaskScope task(QStringLiteral("正在复制记录..."), int(lines.size()));
    for (int i = 1; i < lines.size(); ++i) {
        task.Step(i, QString());
        const QStringList values = lines[i].split(QLatin1Char('\t'));
        d->Append();
        try {
            const qsizetype n = qMin(values.size(), bound.size());
            for (qsizetype p = 0; p < n; ++p) {
                TField* field = bound[p];
                if (!field || values[p].isEmpty())
                    continue;
                SetCodedFieldText(field, IsMemoField(field) ? PastedMemoValue(values[p]) : values[p]);
            }
            d->Post();
        } catch (...) {
            // The failing line's record goes; the lines before it stay posted.
            if (d->State() == dsInsert)
                d->Cancel();
            throw;
        }
    }
}
