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

// ixDescending: every key field in descending order. ixExpression: an index its
// fields do not describe (keys on expressions, a condition on the rows, fields in
// mixed directions, another kind of index); it is re-created only from the
// engine's own text of it (TIndexDef::EngineText).
enum TIndexOption { ixPrimary = 1, ixUnique = 2, ixCaseInsensitive = 4, ixDescending = 8, ixExpression = 16 };

struct TIndexDef {
    QString Name;      // empty for the primary index of a local table
    QString Fields;    // field names joined by ";" (of an ixExpression index: the plain fields it holds)
    int Options = 0;   // TIndexOption flags
    // Of an ixExpression index: what follows the table's name in the engine's
    // CREATE INDEX for it (" USING btree (lower(name)) WHERE ..."), in the engine's
    // own SQL; empty when the engine did not tell.
    QString EngineText;
    QStringList FieldList() const;
    bool operator==(const TIndexDef&) const = default;
};

class TIndexDefs : public QList<TIndexDef> {
public:
    void Add(const QString& name, const QString& fields, int options);
    const TIndexDef* Primary() const;
    const TIndexDef* Find(const QString& name) const;  // case-insensitive
};
