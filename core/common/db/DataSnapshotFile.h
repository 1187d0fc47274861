#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;

// A data snapshot (".DBD"): a header of text lines ended by CR LF (one line per field,
// seven items joined by "&$$QA"; then the table length, the memo length and
// "&$$QB"), the bytes of a local table file and the bytes of its memo file. Every
// field of the source has a line and a column in the table part, hidden ones marked
// "0", so the i-th line always describes the i-th column. Text is UTF-8.
struct TSnapshotField {
    bool Visible = true;
    QString Label;
    int Width = 0;
    QString Origin;        // CR and LF travel as "&$$WS" and "&$$WD"
    int Tag = 0;
    int Alignment = 0;     // 0 left, 1 right, 2 centre
    QString DisplayFormat; // numeric and date-time fields only
};

struct TDataSnapshot {
    QList<TSnapshotField> Fields;
    QByteArray Table;
    QByteArray Memo;
};

// The low byte of value in decimal.
QString ByteToText(int value);

// The header of a snapshot whose parts are that long, its end line included: the
// parts follow it (see TDataSnapshotDevice for a snapshot written from a file).
QByteArray DataSnapshotHeader(const QList<TSnapshotField>& fields, qint64 tableLength, qint64 memoLength);
QByteArray DataSnapshotFile(const TDataSnapshot& snapshot);

// Where the parts of a snapshot lie: its field lines and the byte ranges of the
// table and memo parts, checked to lie inside the bytes.
struct TDataSnapshotLayout {
    QList<TSnapshotField> Fields;
    qint64 TableStart = 0;
    qint64 TableLength = 0;
    qint64 MemoLength = 0;  // the memo part follows the table part
    bool HeaderInUtf8 = true;  // false: the header was written in GBK
};

// Reads a snapshot's header; a header without its end line, lengths that are no
// numbers or reach past the end of the bytes, or field lines of the wrong shape
// raise Exception. A header that is not UTF-8 is read as GBK, as older writers
// stored it.
TDataSnapshotLayout ReadDataSnapshotLayout(const QByteArray& bytes);
// The same from a device, read in pieces up to the header's end line and checked
// against the device's size; the device is left at the table part.
TDataSnapshotLayout ReadDataSnapshotLayout(QIODevice& snapshot);
// What a read of a snapshot device that gave `got` (below 1) says: its error, or that
// the bytes ran out.
QString SnapshotReadError(const QIODevice& snapshot, qint64 got);
// The header with copies of both parts.
TDataSnapshot ReadDataSnapshotFile(const QByteArray& bytes);
