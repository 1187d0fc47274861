/*
 * Turns a dataset into tab-separated text for the clipboard. Columns picks the visible fields and
 * decides once how each is written, RowLine formats the current record by that plan, and
 * DataSetText walks the records and joins the lines. CopyFieldToClipboard handles a single field,
 * choosing between text and image by its content.
 */
#include "desktop/common/ui/DataSetText.h"
#include "core/common/db/TaskScope.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/base/Exception.h"
#include "core/common/settings/OptionSet.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QScopeGuard>

namespace {

enum class TCellKind { Text, Memo, Empty };

struct TColumn {
    TField* Field;
    TCellKind Kind;
};

bool IsMemo(const TField* field)
{
    return field->DataType() == ftMemo || field->DataType() == ftFmtMemo;
}

// Returns the columns to copy and fills header with their labels. A blob, or a memo when the
// CopyMemo option is 0, stays as an Empty column so that cells and labels still line up.
QList<TColumn> Columns(TDataSet* dataset, int skipColumns, QString& header)
{
    const bool copyMemo = ReadOptionInteger(QStringLiteral("DB"), QStringLiteral("CopyMemo"), 1) != 0;
    QList<TColumn> columns;
    QStringList labels;
    int visible = 0;
    for (TField* field : dataset->FieldList()) {
        // Hidden fields are not counted: with skipColumns 1 and fields A, hidden B, C, A is
        // skipped and C is kept.
        if (!field->Visible || visible++ < skipColumns)
            continue;
        TCellKind kind = TCellKind::Text;
        if (IsMemo(field))
            kind = copyMemo ? TCellKind::Memo : TCellKind::Empty;
        else if (field->IsBlob())
            kind = TCellKind::Empty;
        columns.append({field, kind});
        labels.append(field->DisplayLabel());
    }
    header = labels.join(QLatin1Char('\t'));
    return columns;
}

QString RowLine(const QList<TColumn>& columns, bool allRows)
{
    QStringList cells;
    for (const TColumn& c : columns) {
        switch (c.Kind) {
        case TCellKind::Empty:
            cells.append(QString());
            break;
        case TCellKind::Memo: {
            QString text = c.Field->AsString();
            // Line breaks inside a memo become bare LF, so CR LF marks only the end of a row. The
            // cell is quoted and its quotes doubled: a"b is written as "a""b".
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            if (allRows)
                text.replace(QLatin1Char('\t'), QLatin1Char(' '));
            text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            cells.append(QLatin1Char('"') + text + QLatin1Char('"'));
            break;
        }
        case TCellKind::Text:
            cells.append(c.Field->DisplayText());
            break;
        }
    }
    return cells.join(QLatin1Char('\t'));
}

QString JoinLines(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

} // namespace

QString DataSetText(TDataSet* dataset, bool allRows, int skipColumns, int skipRows)
{
    QString header;
    const QList<TColumn> columns = Columns(dataset, skipColumns, header);
    // The current record goes out under its header; skipRows plays no part here and no line break
    // follows the row.
    if (!allRows)
        return header + QStringLiteral("\r\n") + RowLine(columns, false);

    QStringList lines;
    // skipRows counts the header as the first line: 1 drops only the header, 3 drops the header
    // and records 1 and 2, so the text starts at record 3.
    if (skipRows == 0)
        lines.append(header);
    dataset->DisableControls();
    const TBookmark back = dataset->GetBookmark();
    TTaskScope task(QStringLiteral("处理中..."));
    // Runs on every exit, including a cancelled task. The exception is swallowed because one
    // leaving a guard would end the program, and EnableControls must still follow to balance
    // DisableControls.
    const auto restore = qScopeGuard([dataset, &back] {
        try {
            dataset->GotoBookmark(back);
        } catch (...) {
            // The row may be gone; the copy keeps what it gathered.
        }
        dataset->EnableControls();
    });
    try {
        int count = 0;
        for (dataset->First(); !dataset->Eof(); dataset->Next()) {
            ++count;
            if (count % 1000 == 0)
                task.Step(-1, QStringLiteral("已处理记录 %1 千条...").arg(count / 1000));
            if (count >= skipRows)
                lines.append(RowLine(columns, true));
        }
    } catch (...) {
        // An interrupted walk leaves the rows gathered so far on the clipboard, even for a caller
        // that only wanted the string; the exception then goes on.
        QGuiApplication::clipboard()->setText(JoinLines(lines));
        throw;
    }
    return JoinLines(lines);
}

void CopyDataSetAsText(TDataSet* dataset, bool allRows, int skipColumns, int skipRows)
{
    QGuiApplication::clipboard()->setText(DataSetText(dataset, allRows, skipColumns, skipRows));
}

void CopyFieldToClipboard(TField* field)
{
    if (!field->IsBlob()) {
        QGuiApplication::clipboard()->setText(field->DisplayText());
        return;
    }
    if (IsMemo(field)) {
        QGuiApplication::clipboard()->setText(field->AsString());
        return;
    }
    // A picture is tried first, then bytes without a NUL are taken as UTF-8 text. An empty blob is
    // no picture and has no NUL, so it copies as empty text.
    const QByteArray content = field->Value().toByteArray();
    QImage picture;
    if (picture.loadFromData(content)) {
        QGuiApplication::clipboard()->setImage(picture);
        return;
    }
    if (!content.contains('\0')) {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(content));
        return;
    }
    throw Exception(QStringLiteral("未知的数据格式."));
}

// Returns the positions of the visible columns to be treated as text: those not right-aligned, not
// dates or times and not blobs. Positions count from 0 over visible fields, before any
// skipColumns; the list is empty when the ExcelFormat option is 0.
QList<int> DataSetTextColumns(TDataSet* dataset)
{
    QList<int> text;
    if (ReadOptionInteger(QStringLiteral("DB"), QStringLiteral("ExcelFormat"), 1) == 0)
        return text;
    int column = 0;
    for (TField* field : dataset->FieldList()) {
        if (!field->Visible)
            continue;
        const TFieldType type = field->DataType();
        const bool dateTime = type == ftDate || type == ftTime || type == ftDateTime;
        if (field->Alignment != taRightJustify && !dateTime && !field->IsBlob())
            text.append(column);
        ++column;
    }
    return text;
}
