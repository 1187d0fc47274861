/*
 * Provides a table that is deleted together with its object, and the counting, copying and
 * snapshot saving of dataset rows. A TTempTable settles its database and name on construction,
 * reserving a file when it picks a name in the temporary folder. Counting and copying walk a
 * dataset under TWalkGuard, which keeps the caller's position, and report to the task service,
 * from where a cancellation may throw. SaveAsDataFile passes the rows through a second temporary
 * table and stores that table's file behind a header of field settings.
 */
#include "core/common/db/TempTable.h"
#include "core/common/constants/SharedConstants.h"
#include "core/common/db/DataSnapshotDevice.h"
#include "core/common/db/DataSnapshotFile.h"
#include "core/common/db/DocumentStore.h"
#include "core/common/db/Subtotals.h"
#include "core/common/db/TableCreation.h"
#include "core/common/db/TaskService.h"
#include "core/common/db/TempFiles.h"
#include "platform/data/BatchMove.h"
#include "platform/data/Field.h"
#include "platform/data/LocalTableFile.h"
#include "platform/base/Exception.h"
#include "platform/base/Format.h"
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace {

// Returns a dataset to its bookmark and re-enables its controls however a walk ends.
struct TWalkGuard {
    TDataSet* DataSet;
    TBookmark Mark;
    bool Restore = true;
    explicit TWalkGuard(TDataSet* d) : DataSet(d)
    {
        DataSet->DisableControls();
        Mark = DataSet->GetBookmark();
    }
    // This also runs while a cancellation unwinds, when an exception leaving the destructor would
    // end the program. A failed return to the bookmark is therefore swallowed, and the controls
    // are enabled after it in either case.
    ~TWalkGuard()
    {
        try {
            if (Restore && Mark.IsValid())
                DataSet->GotoBookmark(Mark);
        } catch (...) {
        }
        DataSet->EnableControls();
    }
};

}

TTempTable::TTempTable(QObject* owner, const QString& databaseName, const QString& tableName)
    : TTable(owner)
{
    // The database is set first, since AssignUniqueName looks for a free name in it.
    SetDatabaseName(databaseName.isEmpty() ? GetTempDir() : databaseName);
    if (tableName.isEmpty())
        AssignUniqueName();
    else
        SetTableName(tableName);
}

// The table is deleted even when the caller chose its name, so a name passed in must not be that
// of a table meant to stay.
TTempTable::~TTempTable()
{
    try {
        Close();
        if (Exists())
            DeleteTable();
    } catch (...) {
    }
    // Clears away the reserved file where deleting the table did not, for instance when no table
    // was ever created.
    if (!FReservedFile.isEmpty())
        QFile::remove(FReservedFile);
}

// The name is the time to the second plus a counter from 0. In the temporary folder, creating the
// file claims the name at once; elsewhere a name is taken when no table has it.
void TTempTable::AssignUniqueName()
{
    const QString prefix = QStringLiteral("QM") + QDateTime::currentDateTime().toString(QStringLiteral("MMddhhmmss"));
    const bool inTempFolder = DatabaseName() == GetTempDir();
    for (int n = 0;; ++n) {
        SetTableName(prefix + QString::number(n));
        if (inTempFolder) {
            const QString path = LocalTableFile::PathOf(DatabaseName(), TableName());
            if (CreateFileExclusively(path)) {
                FReservedFile = path;
                return;
            }
        } else if (!Exists()) {
            return;
        }
    }
}

int CountDataSetRecords(TDataSet* dataSet)
{
    TWalkGuard guard(dataSet);
    int count = 0;
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next()) {
        ++count;
        // 2500 rows give two reports, with 1 and 2 as the number of thousands; -1 leaves the gauge
        // alone.
        if (count % 1000 == 0)
            StepTask(-1, Format(SRecordsProcessed, count / 1000));
    }
    return count;
}

int TTempTable::CountRecords()
{
    return CountDataSetRecords(this);
}

void CopyDataSetRows(TDataSet* source, TDataSet* target, int maxRows, bool visibleOnly)
{
    // Must be read before the first Append, as it decides where the target stands at the end.
    const bool targetEmpty = target->IsEmpty();
    // The count is an argument and so runs before the task begins: a cancellation during it leaves
    // no task to end.
    BeginTask(CountDataSetRecords(source), SProcessing);
    struct TTaskEnded {
        ~TTaskEnded() { EndTask(QString()); }
    } ended;
    // Both guards are declared after the task's end, so positions and controls are put back before
    // EndTask runs.
    TWalkGuard self(source);
    TWalkGuard other(target);
    // A target that was empty has no earlier row to return to; it goes to its first row after the
    // copy instead.
    other.Restore = !targetEmpty;
    const int fieldCount = source->FieldCount();
    int number = 0;
    for (source->First(); !source->Eof(); source->Next()) {
        ++number;
        if (number % 1000 == 0)
            StepTask(-1, Format(SRecordsProcessed, number / 1000));
        target->Append();
        // Counts target fields apart from source fields, so a skipped field leaves no gap: with
        // the second of three hidden, the first and third go to target fields 0 and 1.
        int k = 0;
        for (int i = 0; i < fieldCount; ++i) {
            TField* field = source->Fields(i);
            if (visibleOnly && !field->Visible)
                continue;
            if (k >= target->FieldCount())
                throw Exception(QStringLiteral("目标数据集只有 %1 个字段,不能复制.").arg(target->FieldCount()));
            target->Fields(k++)->SetValue(field->Value());
        }
        target->Post();
        // Checked after the row is posted, so 3 copies three rows, while 0 or a negative value
        // never matches and copies them all.
        if (number == maxRows)
            break;
    }
    if (targetEmpty)
        target->First();
}

void TTempTable::CopyRowsTo(TDataSet* target, int maxRows, bool visibleOnly)
{
    CopyDataSetRows(this, target, maxRows, visibleOnly);
}

// Two fields could give "ID,NAME|3,1|,20|1,0|||": the last three parts stay empty because no
// indexes are described.
QString DataSetStructureSpec(TDataSet* source, bool visibleOnly)
{
    QStringList names, types, sizes, required;
    for (const TField* field : source->FieldList()) {
        if (visibleOnly && !field->Visible)
            continue;
        names << field->FieldName();
        types << QString::number(field->DataType() == ftTimeStamp ? int(ftDateTime) : int(field->DataType()));
        sizes << (field->Size() == 0 ? QString() : QString::number(field->Size()));
        required << (field->Required ? QStringLiteral("1") : QStringLiteral("0"));
    }
    return QStringList{names.join(QLatin1Char(',')), types.join(QLatin1Char(',')), sizes.join(QLatin1Char(',')),
                       required.join(QLatin1Char(',')), QString(), QString(), QString()}
        .join(QLatin1Char('|'));
}

QString TTempTable::GetStructureSpec()
{
    return DataSetStructureSpec(this, true);
}

void TTempTable::AppendSubtotals(const QString& groupFields, const QList<int>& kinds, bool groupTotals, bool grandTotal)
{
    ::AppendSubtotals(this, groupFields, kinds, groupTotals, grandTotal);
}

void TTempTable::SaveAsDataFile(const QString& fileName)
{
    // Must outlive the storing below, which reads this table's file; its destructor then deletes
    // it.
    TTempTable work(nullptr, QString(), QString());
    // The rows go over in one transaction (a row-by-row copy would commit each one);
    // a table whose fields are all columns is copied anew with them, which lets the
    // engine copy an unfiltered table's file itself.
    TBatchMove move;
    move.Source = this;
    move.Destination = &work;
    move.Mode = batCopy;
    if (FieldDefs().size() != FieldCount()) {
        // Hidden fields become columns too, so the table has one for each field line written
        // below. The rows are then appended to the table just made.
        CreateTableFromSpec(&work, DataSetStructureSpec(this, false), false);
        move.Mode = batAppend;
    }
    move.Execute();
    // Closed before the header takes the size of its file.
    work.Close();

    QList<TSnapshotField> fields;
    for (int i = 0; i < FieldCount(); ++i) {
        const TField* field = Fields(i);
        TSnapshotField line;
        line.Visible = field->Visible;
        line.Label = field->DisplayLabel();
        line.Width = field->DisplayWidth();
        line.Origin = field->Origin;
        line.Tag = field->Tag;
        line.Alignment = int(field->Alignment);
        if (field->IsNumeric() || IsDateTimeType(field->DataType()))
            line.DisplayFormat = field->DisplayFormat;
        fields.append(line);
    }
    // The table file goes to the store in pieces behind the header: a snapshot of a
    // large table is never held whole.
    const QString table = LocalTableFile::PathOf(work.DatabaseName(), work.TableName());
    TDataSnapshotDevice content(DataSnapshotHeader(fields, QFileInfo(table).size(), 0), table);

    QString path = fileName;
    // Only the part after the last backslash is searched for a dot: "Old.files\Sales" becomes
    // "Old.files\Sales.DBD", and "Sales.dat" stays as it is.
    if (!path.mid(path.lastIndexOf(QLatin1Char('\\')) + 1).contains(QLatin1Char('.')))
        path += QStringLiteral(".DBD");
    StoreDocumentDevice(content, path, false);
}
