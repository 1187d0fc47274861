#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// An ODBC connection string read as its attributes: "key=value" joined by ";", where a
// value in braces may hold ";" and writes "}" as "}}". Keys compare without regard to
// case. Reading never fails: text that is no attribute is kept as it stands, and a
// brace that is never closed takes the rest of the string into its value (where it
// stands is told, so an editor can say the string does not parse).
class TOdbcConnectionString {
public:
    struct TAttribute {
        QString Key;     // as written, trimmed
        QString Value;   // without braces
        int ValueStart;  // where the value's text (with braces) lies in the source
        int ValueLength;
        int Start;       // the attribute's text in the source: from after the ";" before
        int End;         // it up to the ";" that ends it (or the end of the string)
    };

    TOdbcConnectionString() = default;
    explicit TOdbcConnectionString(const QString& text);

    const QList<TAttribute>& Attributes() const { return FAttributes; }
    bool Contains(const QString& key) const;
    // The value of the first attribute of that key; empty when there is none.
    QString Value(const QString& key) const;
    // Where the "{" of a value that is never closed stands; -1 when every brace closes.
    int UnclosedBrace() const { return FUnclosedBrace; }

    // One value as it is written after "key=": braced when it holds ";", braces or
    // blanks at its ends, or always when `braced` is asked for.
    static QString QuoteValue(const QString& value, bool braced = false);

private:
    QList<TAttribute> FAttributes;
    int FUnclosedBrace = -1;
};
