#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Fields of a query string or a posted form: name and value pairs in the order they
// were sent; names are looked up without regard to case, the first of a name wins.
class TWebFields {
public:
    void Add(const QString& name, const QString& value) { FItems.append({name, value}); }
    bool Contains(const QString& name) const;
    QString Value(const QString& name) const;  // empty when missing
    QStringList Values(const QString& name) const;
    void Remove(const QString& name);
    int Count() const { return int(FItems.size()); }
    const QList<QPair<QString, QString>>& Items() const { return FItems; }

private:
    QList<QPair<QString, QString>> FItems;
};

// More fields than this in one request are refused: each costs memory and time.
constexpr int MaxWebFields = 1000;

// Adds the fields of application/x-www-form-urlencoded text (a query string or a
// posted body) to fields: "+" is a blank, "%XX" a byte, the bytes UTF-8. A "%" not
// followed by two hexadecimal digits stays as it is. Raises EWebHttpError (400) past
// MaxWebFields fields.
void ParseUrlEncoded(const QByteArray& text, TWebFields& fields);

// "%XX" and "+" decoded (the same rules), for one name or value.
QString DecodeUrlText(const QByteArray& text);
