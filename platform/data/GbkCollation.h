#pragma once
#include <QString>

// The collation "GBK" of every SQLite connection the process opens from now on:
// texts compare by their bytes in code page 936, so Chinese sorts by its GBK order
// (pinyin for the common characters) as users of this program expect. Characters
// that GBK cannot hold sort after all others, by code point. Safe to call often.
void RegisterGbkCollation();

// "COLLATE GBK", to follow a text column in an ORDER BY.
QString GbkCollationClause();

// The comparison itself, on UTF-8 texts: below, equal to or above 0.
int CompareGbk(const char* a, int lengthA, const char* b, int lengthB);
