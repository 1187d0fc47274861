#pragma once
#include "platform/data/FieldType.h"
#include <QList>
#include <QString>
#include <QVariant>

struct TParam {
    QString Name;            // "" for "?"; "1" for ":1"
    TFieldType DataType = ftUnknown;
    QVariant Value;          // NULL until set
    void Clear() { Value = QVariant(); }
};

// The parameters of a statement in the order they first appear; a name that
// appears twice is one parameter bound at both places.
class TParams : public QList<TParam> {
public:
    TParam* FindParam(const QString& name);           // case-insensitive
    TParam& ParamByName(const QString& name);         // throws naming the parameter
};

// A statement with its named and positional parameters (":name", ":dialog.名称.x",
// ":1", "?") rewritten to "?" binds, quoted texts and comments left alone.
struct TParsedSql {
    QString Sql;              // with "?" in place of every parameter
    QList<int> BindOrder;     // per "?", the index of its parameter
};
TParsedSql ParseSqlParams(const QString& sql, TParams* params);
