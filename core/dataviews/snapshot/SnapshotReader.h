#pragma once
#include <QString>

class QIODevice;
class QObject;
class TTempTable;

// Opens a data snapshot (".DBD") as a read-only table of its own: the header is read
// and every length checked against the device's size before anything is written;
// then the table part is copied in pieces into a new file in the private temporary
// folder, named after the snapshot with "DB" in place of its last three characters
// (a counter before the extension while that name is taken). The table part is a
// local table file of ours, or, in snapshots from older repositories, a Paradox
// table (with its memo part), whose rows are read into a local table file of that
// name. Each field takes its visibility, label, width, Origin (and with a code list
// the coded-text handlers), Tag, alignment and, when numeric or date-time, display
// format from the header. The returned table is open and owned by owner; freeing it
// deletes its file. A snapshot that cannot be read raises Exception and leaves no
// file behind.
TTempTable* OpenDataSnapshot(QIODevice& snapshot, const QString& name, QObject* owner);
