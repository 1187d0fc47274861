#pragma once
#include <QString>
#include <QStringList>

// The argument shape of a library function named by a query document (macro type
// "5"): the item list of its 辅助值, items separated by "," outside quotes, decides
// which of the fixed shapes the function is called with. Shape 0 is no shape.
//
//  1  F()                      5  F() -> text        6  F() -> integer
//  2  F(integer)               3  F(text)            4  F(text, integer)
//  7  x, @@buffer, integer              -> integer
//  8  x, @text, text                    -> integer
// 12  x, integer, integer               -> integer
//  9  x, text, @@buffer, integer        -> integer
// 10  x, text, text, @@buffer, integer  -> integer
// 11  x, text, text, integer, @@buffer, integer -> integer
//
// The first item of three or more is never used. The markers "%", "@" and "@@"
// decide only a single item and item 2 of three; elsewhere the count alone decides
// and the leading one (two for a buffer) characters are dropped whatever they are.
enum class TArgKind { Integer, Text, Buffer };

struct TCallPrototype {
    int Shape = 0;
    // The arguments in call order: their kinds and texts (a buffer's initial text).
    QList<TArgKind> Kinds;
    QStringList Values;
    // The macro name a buffer's final text goes to (shapes 7, 9, 10, 11).
    QString BufferName;
    bool ReturnsInteger() const { return Shape == 6 || Shape >= 7; }
    bool ReturnsText() const { return Shape == 5; }
};

// Classifies the list read twice: valueList is the text with the run's macros
// expanded once more, whose items give the values (blanks around an item and every
// single quote removed); nameList is the text as the document's item gave it, whose
// buffer item names the buffer's macro (blanks removed only).
TCallPrototype ClassifyCallPrototype(const QString& nameList, const QString& valueList);

// The message of a list that has no shape: "函数原型[" + list + "]不被支持.".
QString UnsupportedPrototypeMessage(const QString& list);
