#pragma once
// ParamList: named, typed values for SQL statements. Each item's text is a name, a
// colon and a value (the name is everything before the first colon; an item without
// one has an empty name); its attached object is the field-type code of the value.
#include <QList>
#include <QString>

// A string with an attached integer: the items of the program's string lists
// (parameter lists, one-line list texts, cached lists, dialog result lists).
// A secret item (a password typed into a form) is never written out: one-line list
// texts leave it out, and a macro naming it becomes a bound parameter.
// A quoted item (a value read from data, such as a tree node's text) never enters a
// statement raw: its macros put it in as a string literal, or inside a quoted text
// with its quotes doubled.
// An SQL item is a condition the program itself built from checked dates and
// numbers and a form's own expressions (a time selector's result): a query
// document takes it into its statements as written, like its own text.
struct TStringItem {
    QString Text;
    int Object = 0;
    bool Secret = false;
    bool Quoted = false;
    bool Sql = false;
    bool operator==(const TStringItem&) const = default;
};
using TStringItems = QList<TStringItem>;

// The field-type codes the producers of parameter lists use (TFieldType ordinals).
namespace ParamType {
inline constexpr int String = 1;
inline constexpr int Integer = 3;
inline constexpr int Float = 6;
inline constexpr int Date = 9;
inline constexpr int Time = 10;
inline constexpr int DateTime = 11;
}

class TParamList : public TStringItems {
public:
    using TStringItems::TStringItems;
    TParamList() = default;
    TParamList(const TStringItems& items) : TStringItems(items) {}

    // Appends name ":" value with its field-type code.
    void Add(const QString& name, const QString& value, int fieldType = ParamType::String);

    static QString NameOf(const QString& itemText);
    static QString ValueOf(const QString& itemText);

    QString Name(qsizetype index) const { return NameOf(at(index).Text); }
    QString Value(qsizetype index) const { return ValueOf(at(index).Text); }
    int FieldType(qsizetype index) const { return at(index).Object; }

    // The index of the first item with that name (case-sensitive), or -1.
    qsizetype IndexOfName(const QString& name) const;
};
