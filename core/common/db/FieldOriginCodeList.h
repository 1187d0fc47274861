#pragma once
#include <QList>
#include <QString>
#include <optional>

// The text a mapped field carries in its Origin: the byte length n of its highlight
// condition in decimal, "|", the condition's n bytes, then the code list, one code,
// CR and display text per line, lines joined by LF. Lengths count bytes of UTF-8,
// the encoding every stored form of the program uses.
struct TCodeItem {
    QString Code;
    QString Text;
};
using TCodeList = QList<TCodeItem>;

QString FieldOriginCodeList(const QString& condition, const TCodeList& codes);

// The code list of an Origin text; nothing when the Origin has none (empty, or the
// text before the first "|" is not a whole number). A line without CR has an empty
// code and the whole line as its text.
std::optional<TCodeList> CodeListOfOrigin(const QString& origin);
