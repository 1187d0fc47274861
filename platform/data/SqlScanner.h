#pragma once
#include <QList>
#include <QString>

// The tokens of an SQL text with their places, comments left out; quoted texts,
// quoted names and parameters are single tokens.
struct TSqlToken {
    enum Kind { Word, QuotedName, String, Number, Param, Punct } K;
    int Start;
    int Length;
    QString Text;  // a quoted name or string without its quotes; a parameter without ":"
    bool Is(const char* keyword) const;
};

QList<TSqlToken> ScanSql(const QString& sql);
