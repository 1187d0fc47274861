#pragma once
#include "platform/data/FieldDefs.h"
#include <QList>
#include <QVariant>

// The sample company's data: departments, staff, products, customers, orders and
// order lines, made the same on every build (a fixed seed), so screenshots, tests
// and the help pages can refer to real rows.
struct TSampleTable {
    QString Name;
    TFieldDefs Fields;
    TIndexDefs Indexes;
    QList<QVariantList> Rows;
};

QList<TSampleTable> MakeSampleTables();
