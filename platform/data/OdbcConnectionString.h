#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// An ODBC connection string read as its attributes: "key=value" joined by ";", where a
// value in braces may hold ";" and writes "}" as "}}". Keys compare without regard to
// case. Reading never fails: text that is no attribute is kept as it stands.
class TOdbcConnectionString {
public:
    struct TAttribute {
        QString Key;     // as written, trimmed
        QString Value;   // without braces
        int ValueStart;  // where the value's text (with braces) lies in the source
        int ValueLength;
    };

    TOdbcConnectionString() = default;
    explicit TOdbcConnectionString(const QString& text);

    const QList<TAttribute>& Attributes() const { return FAttributes; }
    bool Contains(const QString& key) const;
    // The value of the first attribute of that key; empty when there is none.
    QString Value(const QString& key) const;

    // One value as it is written after "key=": braced when it holds ";", braces or
    // blanks at its ends, or always when `braced` is asked for.
    static QString QuoteValue(const QString& value, bool braced = false);

private:
    QList<TAttribute> FAttributes;
};
