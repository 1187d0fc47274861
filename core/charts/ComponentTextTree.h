#pragma once
// The component text form as a tree: object blocks with their property
// assignments and child objects, and the values those assignments hold. The reader
// makes it from text, the writer makes text from it; the model is filled from it
// and gives it back (ComponentText.h).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

struct TTextProperty;

struct TTextValue {
    enum TKind { Identifier, Integer, Float, String, Set, Binary, List, Collection };
    TKind Kind = Identifier;
    // The identifier, the number as written (digits, "." and the kind's suffix kept,
    // so that a number the model does not read goes back as it came) or the string.
    QString Text;
    QStringList Names;   // a set's members
    QByteArray Bytes;    // binary data
    std::vector<TTextValue> Items;  // a list's values
    std::vector<std::vector<TTextProperty>> CollectionItems;  // a collection's items

    static TTextValue OfIdentifier(const QString& name) { TTextValue v; v.Text = name; return v; }
    static TTextValue OfString(const QString& text) { TTextValue v; v.Kind = String; v.Text = text; return v; }
    static TTextValue OfNumber(TKind kind, const QString& text) { TTextValue v; v.Kind = kind; v.Text = text; return v; }
};

struct TTextProperty {
    QString Name;  // dotted: "Title.Font.Color"
    TTextValue Value;
    // A value kept as the text it was read as (as WriteValueLines gives it), for
    // the properties the model does not carry; written in place of Value.
    QStringList Kept;
};

struct TTextObject {
    QString Keyword = QStringLiteral("object");  // object, inherited or inline
    QString Name;
    QString ClassName;
    int Line = 0;  // where the block starts in the text (from 1)
    std::vector<TTextProperty> Properties;
    std::vector<TTextObject> Children;
};
