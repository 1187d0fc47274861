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

// What a paste of rows did: the records it added and the values it left out, with
// the columns they stood in (by header piece, or by number past the header).
class TPasteSummary {
public:
    void Pasted() { ++FRecords; }
    void LeftOut(qsizetype position, const QStringList& header)
    {
        ++FLeftOut;
        const QString column = position >= header.size() ? QStringLiteral("表头之后的列")
                             : header[position].isEmpty() ? QStringLiteral("第 %1 列").arg(position + 1)
                                                          : QStringLiteral("[%1]").arg(header[position]);
        if (!FColumns.contains(column))
            FColumns << column;
    }
    QString Text() const
    {
        const QString pasted = QStringLiteral("粘贴了 %1 条记录").arg(FRecords);
        if (FLeftOut == 0)
            return pasted + QLatin1Char('.');
        return pasted + QStringLiteral(", 有 %1 个值没有粘贴 (表中没有可以写入的对应字段: %2).")
                            .arg(FLeftOut)
                            .arg(FColumns.join(QStringLiteral(", ")));
    }

private:
    int FRecords = 0;
    int FLeftOut = 0;
    QStringList FColumns;
};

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
    // A record the user left in edit mode is kept when changed and dropped when not,
    // so that appending does not store an empty record.
    if (d->State() == dsEdit || d->State() == dsInsert) {
        if (d->Modified())
            d->Post();
        else
            d->Cancel();
    }
    // Header pieces that name no field (a notes column of a sheet) and read-only
    // fields are skipped, and so are values past the header's last piece; the
    // status line counts what was left out.
    QList<TField*> bound;
    for (const QString& label : header) {
        TField* field = FieldNamedBy(d, label);
        bound << (field && !field->ReadOnly ? field : nullptr);
    }
    TPasteSummary summary;
    d->DisableControls();
    const auto enable = qScopeGuard([d] { d->EnableControls(); });
    TTaskScope task(QStringLiteral("正在复制记录..."), int(lines.size()));
    for (int i = 1; i < lines.size(); ++i) {
        task.Step(i, QString());
        const QStringList values = lines[i].split(QLatin1Char('\t'));
        d->Append();
        try {
            for (qsizetype p = 0; p < values.size(); ++p) {
                if (values[p].isEmpty())
                    continue;
                TField* field = bound.value(p);
                if (!field) {
                    summary.LeftOut(p, header);
                    continue;
                }
                SetCodedFieldText(field, IsMemoField(field) ? PastedMemoValue(values[p]) : values[p]);
            }
            d->Post();
        } catch (const Exception& e) {
            // The failing line's record goes; the lines before it stay posted. The
            // message says which line of the pasted text it was.
            if (d->State() == dsInsert)
                d->Cancel();
            throw Exception(QStringLiteral("粘贴的文本第 %1 行: %2").arg(i + 1).arg(e.Message()));
        } catch (...) {
            if (d->State() == dsInsert)
                d->Cancel();
            throw;
        }
        summary.Pasted();
    }
    task.SetEndText(summary.Text());
}
