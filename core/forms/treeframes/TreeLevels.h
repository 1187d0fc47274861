#pragma once
#include "core/common/ParamList.h"
#include <QList>
#include <QString>
#include <QStringList>

class TDataSet;

// One node still to be made: its level (0 for a root), its text and its value.
// Level and text are kept apart, so a text may begin with blanks or tabs or hold a
// line break and still come through unchanged.
struct TTreeLine {
    int Level = 0;
    QString Text;
    int Value = 0;
    bool operator==(const TTreeLine&) const = default;
};

// A column of a tree statement: its name and its field-type ordinal (the numbering
// of parameter lists: 1 string, 3 integer, 9 date, ...).
struct TQueryColumn {
    QString Name;
    int Type = 0;
    bool operator==(const TQueryColumn&) const = default;
};

// The nodes a tree control is built from, read from its statements (one per level
// group: the columns of a statement, left to right, are the levels of its nodes),
// and the parameters of a node for the statements that follow the tree.
//
// A row adds the nodes from its first level whose value differs from the row
// before's down to the level before its first empty value: consecutive rows with
// equal leading values share their nodes, nothing is sorted and equal values that
// are not consecutive are not merged, so a tree statement is written ordered by its
// levels. The lines keep tree order: line j is node j of a pre-order walk.
class TTreeLevels {
public:
    // Value mode for the statements added from now on: the last column is not a level
    // but the whole-number value of each node a row adds (a parent carries the value
    // of the first row of its group).
    bool LevelHasExtraValue = false;

    // Reads the open statement from its first row to its end (it stays open, at its
    // end). A statement without result set, or one left without a level column, is
    // refused with a message naming it; a value that is no whole number raises the
    // conversion error (the lines read so far stay).
    void AddLevel(TDataSet* query);

    const QList<TTreeLine>& TreeLines() const { return FLines; }
    qsizetype QueryCount() const { return FColumns.size(); }
    const QList<TQueryColumn>& QueryColumns(int query) const { return FColumns.at(query); }
    bool QueryHasExtraValue(int query) const { return FExtraValue.at(query); }
    // Per statement: the number of lines after it.
    const QList<qsizetype>& QueryEnds() const { return FEnds; }
    // The statement that produced line j.
    int QueryOfLine(qsizetype line) const;

    // The parameters of a node of statement `query` whose texts from its root down
    // are `path` and whose value is `value`: one entry per column of the statement,
    // in column order, name ":" value with the column's type; the node's own level
    // and its ancestors' give their texts, deeper levels are empty, and a value column
    // gives the node's value. Texts are quoted items, except numbers of numeric
    // columns, so that macros never put them into a statement raw.
    TParamList NodeParams(int query, const QStringList& path, int value) const;

private:
    QList<TTreeLine> FLines;
    QList<QList<TQueryColumn>> FColumns;
    QList<bool> FExtraValue;
    QList<qsizetype> FEnds;
};
