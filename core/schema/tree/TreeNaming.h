#pragma once
#include <QList>
#include <QStringList>
#include <functional>

// One row of a name mapping (QM__DATABASE or QM__TABLE) as the tree reads it, in
// mapping order. Expand gives the row's display text for a physical name the row's
// pattern matches.
struct TNamingRow {
    QString Name;          // a physical name, or a pattern with "*" and "?"
    QString DisplayName;
    bool Visible = true;
    std::function<QString(const QString&)> Expand;
};

// A node the tree adds: its text and the physical name behind it.
struct TNamedNode {
    QString Text;
    QString PhysicalName;
};

// The nodes of one level by naming mode: 0 every physical name in alphabetical
// order; 1 only the visible mapping rows, in mapping order, with display names; 2
// the visible rows first, then every name no visible row covered. names must be
// sorted without regard to case.
QList<TNamedNode> NamedNodes(int mode, const QList<TNamingRow>& rows, const QStringList& names);
