#pragma once
#include "core/repository/store/RepositoryId.h"
#include <QString>
#include <QStringList>
#include <optional>

// Each user's recent files, newest first, at most [Web] HistoryFileCount of them (a
// count of 0 or below keeps none). A line is "id1=" + date id + "&id2=" + time id +
// "|" + the file's name: the part before the first "|" is the file's link query,
// the rest its name. The lists live in QM__RECENT of the served database, so every
// host shows a user the same list; users match without regard to case.

// The user's list; empty when lists are off.
QStringList RecentFileList(const QString& user);

// Puts the file first in the user's list (a line of the same text in any case
// replaced, the oldest dropped past the count), or with remove takes the first
// line of that identity out. A change another host made meanwhile is read again
// and kept: the write finds the row by its key and the version it read.
void UpdateRecentFiles(const QString& user, const TRepositoryId& id, const QString& name, bool remove);

// The link part and the name of a line.
QString RecentFileLink(const QString& line);
QString RecentFileName(const QString& line);
// The identity a line links to; none for a line of another form.
std::optional<TRepositoryId> RecentFileId(const QString& line);
