#pragma once
#include "platform/data/FieldDefs.h"
#include "platform/data/RowSource.h"
#include <QHash>
#include <QObject>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QSqlQuery;
class TBackgroundCount;
class TCustomConnection;
class TField;
class TFilterExpression;
class TPreparedStatements;
class TRowWriter;

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };
enum TLocateOption { loCaseInsensitive = 1, loPartialKey = 2 };
enum TFilterOption { foCaseInsensitive = 1, foNoPartialCompare = 2 };
enum TDataEvent { deDataSetChange, deRecordChange, deDataSetScroll, deUpdateState, deFieldChange };
// Where a record of a dataset with cached updates stands against the database.
enum TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };

// A remembered record: its position and its key, checked when going back.
struct TBookmark {
    qint64 Position = -1;
    QVariantList Key;
    bool IsValid() const { return Position >= 0; }
};

// The common dataset: fields, a cursor over rows fetched on demand, editing with
// write-back by key, bookmarks, filters and locate. TTable and TQuery give it the
// statement and the key.
class TDataSet : public QObject {
    Q_OBJECT
public:
    explicit TDataSet(QObject* owner = nullptr);
    ~TDataSet() override;

    void Open();
    void Close();
    bool Active() const { return FState != dsInactive; }
    void SetActive(bool active) { active ? Open() : Close(); }
    TDataSetState State() const { return FState; }
    // Reads the rows again, staying on the current record where it still exists.
    void Refresh();

    int FieldCount() const { return int(FFields.size()); }
    TField* Fields(int i) const { return FFields.at(i); }
    const QList<TField*>& FieldList() const { return FFields; }
    TField* FindField(const QString& name) const;  // case-insensitive; null when missing
    TField* FieldByName(const QString& name) const;  // throws naming the field
    TFieldDefs& FieldDefs() { return FFieldDefs; }
    QStringList FieldNames() const;
    void MoveField(TField* field, int index);

    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    bool Bof() const { return FBof; }
    bool Eof() const { return FEof; }
    bool IsEmpty() const { return !FHasRecord && FState != dsInsert; }
    int RecNo();          // 1-based position; 0 without a record
    void SetRecNo(int recNo);
    int RecordCount();    // counts the rows (of the filter, when filtered)
    // The record count when it is known without reading the rows; nothing otherwise.
    std::optional<int> KnownRecordCount() const;
    // Begins counting the rows on a connection of its own, off this thread; null
    // where the count is known already, kept here, or not taken so on this engine.
    std::unique_ptr<TBackgroundCount> CountAside();
    // The rows counted aside, for the rows as they are read now, and then the
    // milestones marked with that count.
    void TakeCount(qint64 rows);
    void TakeMilestones(const TBackgroundCount& count);

    virtual bool CanModify() const;
    bool ReadOnly = false;
    void Edit();
    void Insert();   // a new record before the current one
    void Append();   // a new record at the end
    // While a new record is being inserted: the 0-based place it takes among the
    // rows (that of the record it goes before, or after the last); -1 otherwise.
    int InsertPosition();
    void Post();
    void Cancel();
    void Delete();
    bool Modified() const { return FModified; }

    TBookmark GetBookmark();
    void GotoBookmark(const TBookmark& bookmark);

    // Filter text: comparisons (= <> < > <= >=, like, is [not] null) of fields
    // and constants joined by and, or, not and parentheses.
    QString Filter() const { return FFilter; }
    void SetFilter(const QString& filter);
    bool Filtered() const { return FFiltered; }
    void SetFiltered(bool filtered);
    int FilterOptions() const { return FFilterOptions; }
    void SetFilterOptions(int options);
    // A record filter: called with the dataset standing on the candidate record.
    void SetOnFilterRecord(std::function<bool(TDataSet*)> filter);

    // Moves to the first record whose fields (names joined by ";") hold the values.
    bool Locate(const QString& fieldNames, const QVariantList& values, int options = 0);

    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return FDisableCount > 0; }

    int Tag = 0;
    std::function<void(TDataSet*)> BeforeClose, AfterOpen, BeforePost, AfterPost, AfterScroll, OnNewRecord;

    // For fields and controls.
    QVariant FieldValue(int index) const;
    // The same value without a copy; valid until the record changes.
    const QVariant& FieldValueRef(int index) const;
    void SetFieldValue(int index, const QVariant& value);
    // The rows around a position, for grids (position 0-based; may fetch).
    bool RecordAt(qint64 position, TRecord* record);
    // A field's text (display or edit) for a record that need not be the current one.
    QString TextOf(TField* field, const TRecord& record, bool display);
    TCustomConnection* Connection() const { return FConn; }

Q_SIGNALS:
    void DataEvent(int event, TField* field);

protected:
    // Subclasses prepare the statement: FConn, FSelect, FOrder, FReverseOrder,
    // FBinds, the field definitions, FColumns, FKeyIndexes and FUpdateTable.
    virtual void OpenCursor() = 0;
    virtual void CloseCursor() {}
    // A subclass whose rows live in a table file tells the writer how to find out
    // that another process replaced the file, and how to open it again.
    virtual void PrepareWriter(TRowWriter& writer);
    // An insert made the table keep its natural order in an order table (see
    // LocalTableOrder.h): the statement is made again.
    virtual void NaturalOrderChanged() {}
    // Before Refresh reads the rows again: a subclass takes up a file that another
    // process replaced, or a natural order that another process changed.
    virtual void RefreshCursor() {}
    // Makes the row source again over FDb and the statement (after a subclass
    // opened its file again or changed its statement).
    void ResetSource();
    void MakeFields(const QList<TFieldType>& rowTypes);

    // Cached updates (client datasets): the rows are held in memory, read from the
    // statement in packets of FPacketRecords (all at once when not positive), and
    // posts, inserts and deletes stay pending until applied.
    bool FCachedUpdates = false;
    int FPacketRecords = -1;
    // Writes the pending changes in one transaction, each row on its own: a row that
    // fails keeps its change and its error. Past maxErrors failures (not negative)
    // nothing is written. Returns the number of failed rows.
    int ApplyCachedUpdates(int maxErrors);
    // Drops the pending changes: rows as they were read, deleted ones back in place.
    void CancelCachedUpdates();
    int CachedChangeCount() const;
    TUpdateStatus CachedUpdateStatus() const;
    QString CachedUpdateError() const;
    QString CachedFirstError() const;
    void Notify(TDataEvent event, TField* field = nullptr);
    QString QuoteName(const QString& name) const;
    // The key's columns as SQL writes them: "rowid", or the key fields' columns.
    QStringList KeyColumns() const;

    TCustomConnection* FConn = nullptr;
    QSqlDatabase FDb;
    QString FSelect, FOrder, FReverseOrder;
    QVariantList FBinds;
    TFieldDefs FFieldDefs;
    QString FUpdateTable;          // as SQL writes it (quoted); empty: not modifiable
    QString FUpdateName;           // the same table as messages name it
    QStringList FColumns;          // per field: its column in the update table (a name), empty when computed
    QList<int> FKeyIndexes;        // where the key sits in a row: fields, or the hidden rowid after them
    int FHiddenColumns = 0;        // trailing row values that are no fields (rowid)
    bool FRowidKey = false;        // rows carry their rowid as the hidden value
    QString FOrderTable;           // a local table whose natural order inserts keep (bare name)
    // A select of plain columns: per field its column as the statement reads it, and
    // what it reads from, so that a filter can run in the engine over the same rows
    // in the same order. Empty for a statement of the user's own.
    QStringList FSelectColumns;
    QString FSelectFrom;
    // Statements kept prepared for the next open (a subclass's), or none.
    TPreparedStatements* FPrepared = nullptr;

private:
    struct TCache {
        std::map<qint64, QList<TRecord>> Pages;
        QList<qint64> Order;
    };
    bool Load(bool fromEnd, qint64 pos, TRecord* out);
    std::map<qint64, QList<TRecord>>::iterator KeepPage(TCache& cache, qint64 page, QList<TRecord> rows);
    bool LoadNext(TRecord* out);
    void UseKeyset();
    std::optional<QString> LocateStatement(const QList<TField*>& fields, const QVariantList& values, int options,
                                           QVariantList& binds);
    void LandOn(qint64 pos, TRecord row);
    void DropCache();
    void MoveTo(bool fromEnd, qint64 pos, bool scrolled = true);
    void BeginInsert(bool atEnd);
    void Step(bool forward);
    void Normalize();  // turns an end-anchored position into one from the start
    void BuildFilter();
    bool FilterInEngine();
    void ApplyFilter();
    bool Accepts(const TRecord& row);
    QVariantList KeyOf(const TRecord& row) const;
    void WriteInsert();
    void WriteUpdate();
    QList<TRecord> FetchBase(qint64 from, int n);
    bool FetchCached(qint64 pos);
    void FetchAllCached();
    void PostCached(bool inserting);
    void DeleteCached();
    qint64 ViewPosOf(qint64 sourcePos) const;
    double PlaceBetween(size_t index) const;
    void CheckBrowse(const char* what);
    qint64 SourcePos(qint64 viewPos) const;

    TDataSetState FState = dsInactive;
    QList<TField*> FFields;
    std::unique_ptr<TRowSource> FSource;
    TCache FCache[2];
    bool FFromEnd = false;
    qint64 FPos = 0;
    bool FBof = true, FEof = true, FHasRecord = false;
    TRecord FCur, FBuf, FSaved;
    bool FSavedHas = false;
    bool FModified = false;
    bool FInsertAtEnd = false;
    int FDisableCount = 0;
    bool FPendingChange = false;
    QString FFilter;
    bool FFiltered = false;
    int FFilterOptions = 0;
    std::function<bool(TDataSet*)> FOnFilterRecord;
    std::unique_ptr<TFilterExpression> FFilterExpr;
    std::unique_ptr<std::vector<qint64>> FFilterRows;
    const TRecord* FCandidate = nullptr;
    QMetaObject::Connection FClosingLink;

    struct TCachedRow {
        TRecord Current;
        TRecord Original;  // as read, for modified and deleted rows
        TUpdateStatus Status = usUnmodified;
        double Place = 0;       // order among the saved rows, for putting deleted ones back
        quint64 Seq = 0;        // order of the pending changes
        QString Error;          // why its last apply failed
    };
    std::vector<TCachedRow> FRows;
    std::vector<TCachedRow> FDeletedRows;
    qint64 FFetched = 0;
    bool FFetchedAll = false;
    quint64 FChangeSeq = 0;
    std::unique_ptr<TRowWriter> FWriter;
    QList<TFieldType> FRowTypes;
    // The record last edited here, as it was read, and where it stood.
    qint64 FWrittenPos = -1;
    TRecord FWrittenFrom;
};
