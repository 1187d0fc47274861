#pragma once
#include <QString>

// The million-row table the benchmarks measure on: the local table file
// FOLDER/BIG.db of ID (key), NAME ("名称 " and the row number), AMOUNT (1.5 times the
// number), WHEN_ and NOTE (a memo), written by the engine in one statement.
void MakeBigTable(const QString& folder, int rows);

// The sqlite3 shell the peers run; empty, said on standard error, when it is not
// installed.
QString Sqlite3Shell();
