#pragma once
#include <QByteArray>
#include <QFile>
#include <QIODevice>

// A data snapshot as a device read in pieces: its header followed by the bytes of a
// local table file (the memo part is empty: a local table file holds its memos), so
// that a snapshot of any size is stored without ever being held whole. A file that
// cannot be read, or that changes its size while it is read, makes the read fail with
// a message saying why, so that the store keeps no half snapshot.
class TDataSnapshotDevice final : public QIODevice {
public:
    // Opens the table file for reading; throws Exception when it cannot be opened.
    TDataSnapshotDevice(QByteArray header, const QString& tableFile);

    bool isSequential() const override { return false; }
    qint64 size() const override { return FHeader.size() + FTableSize; }
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray FHeader;
    QFile FTable;
    qint64 FTableSize = 0;
    qint64 FAt = 0;  // where the next read begins
};
