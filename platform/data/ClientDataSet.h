#pragma once
#include "platform/data/Query.h"

// A dataset that holds its rows in memory and caches its updates: edits, inserts and
// deletes stay pending (ChangeCount) until ApplyUpdates writes them in one go or
// CancelUpdates drops them. Its rows come from a statement on a connection, read in
// packets of PacketRecords rows (-1: all at once).
class TCustomClientDataSet : public TQuery {
    Q_OBJECT
public:
    explicit TCustomClientDataSet(QObject* owner = nullptr);

    int PacketRecords() const { return FPacketRecords; }
    void SetPacketRecords(int packetRecords) { FPacketRecords = packetRecords; }

    // Posts a pending edit and writes every pending change; rows that fail stay
    // pending with their error. With maxErrors not negative and more failures than
    // that, nothing is written. Returns the number of rows that failed.
    int ApplyUpdates(int maxErrors) { return ApplyCachedUpdates(maxErrors); }
    void CancelUpdates() { CancelCachedUpdates(); }
    int ChangeCount() const { return CachedChangeCount(); }
    // The current record's pending change and the error of its last failed apply.
    TUpdateStatus UpdateStatus() const { return CachedUpdateStatus(); }
    QString UpdateError() const { return CachedUpdateError(); }
    // The error of the first pending change whose last apply failed; empty for none.
    QString FirstUpdateError() const { return CachedFirstError(); }
};

enum TSQLCommandType { ctQuery, ctTable };

// The client dataset of the dbExpress route: a statement (ctQuery) or a whole table
// (ctTable) as its command text.
class TSQLClientDataSet : public TCustomClientDataSet {
    Q_OBJECT
public:
    explicit TSQLClientDataSet(QObject* owner = nullptr);
    ~TSQLClientDataSet() override;

    QString CommandText() const { return FCommandText; }
    void SetCommandText(const QString& text);
    TSQLCommandType CommandType() const { return FCommandType; }
    void SetCommandType(TSQLCommandType type);

protected:
    void OpenCursor() override;

private:
    QString FCommandText;
    TSQLCommandType FCommandType = ctQuery;
};
