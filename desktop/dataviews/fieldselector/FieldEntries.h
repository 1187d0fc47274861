#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// What the field selector lists, as ready-made pieces of SQL text: by display mode,
// table names (0), column names (1), table and column names (2), the tables'
// captions in the tree (3), column display names (4), or both captions (5); in the
// column modes optionally inside an aggregate function and followed by the column's
// display name in double quotes.
struct TFieldEntrySource {
    struct TColumn {
        QString Name;
        QString Label;  // the display label; empty: the name stands for it
        bool Visible = true;
    };
    int Mode = 1;
    int Aggregate = 0;  // 0 none, then sum, avg, max, min, count
    bool Label = false;
    bool SqlBased = false;
    QStringList Tables;      // mode 0: the database's table names, as listed
    QStringList TableNodes;  // mode 3: the table nodes' captions, in tree order
    QString TableName;       // the selected table's name
    QString TableNode;       // the selected table node's caption
    QList<TColumn> Columns;  // the selected table's fields, in field order
};

// The aggregate functions as their choice reads them.
QStringList AggregateCaptions();
// Whether a mode lists columns (and so takes the aggregate and the label).
bool IsColumnMode(int mode);
QStringList BuildFieldEntries(const TFieldEntrySource& source);
