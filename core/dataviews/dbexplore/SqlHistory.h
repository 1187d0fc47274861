#pragma once
#include <QString>
#include <QStringList>

// The statements run in one database browser window, in the order each was first
// run, with the one that is current. Statements are the same when they differ only
// in letter case.
class TSqlHistory {
public:
    // Makes the statement current, adding it when it is new; true when added.
    bool Add(const QString& statement);
    const QStringList& Items() const { return FItems; }
    int Index() const { return FIndex; }
    void SetIndex(int index) { FIndex = index; }
    int IndexOf(const QString& statement) const;

private:
    QStringList FItems;
    int FIndex = -1;
};

// A statement on one line for the history list: line breaks become one space, and a
// text longer than 60 characters shows its first 30, "..." and its last 30.
QString SqlHistoryLine(const QString& statement);
