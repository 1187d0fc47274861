#pragma once
#include "platform/data/FieldType.h"
#include <QList>
#include <QString>
#include <QStringList>

struct TFieldDef {
    QString Name;
    TFieldType DataType = ftUnknown;
    int Size = 0;
    bool Required = false;
    bool operator==(const TFieldDef&) const = default;
};

class TFieldDefs : public QList<TFieldDef> {
public:
    void Add(const QString& name, TFieldType type, int size = 0, bool required = false);
    int IndexOf(const QString& name) const;  // case-insensitive; -1 when missing
    const TFieldDef* Find(const QString& name) const;
};

enum TIndexOption { ixPrimary = 1, ixUnique = 2, ixCaseInsensitive = 4 };

struct TIndexDef {
    QString Name;      // empty for the primary index of a local table
    QString Fields;    // field names joined by ";"
    int Options = 0;   // TIndexOption flags
    QStringList FieldList() const;
    bool operator==(const TIndexDef&) const = default;
};

class TIndexDefs : public QList<TIndexDef> {
public:
    void Add(const QString& name, const QString& fields, int options);
    const TIndexDef* Primary() const;
    const TIndexDef* Find(const QString& name) const;  // case-insensitive
};
