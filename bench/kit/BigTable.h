#pragma once
#include <QString>

// The million-row table the benchmarks measure on: the local table file
// FOLDER/BIG.db of ID (key), NAME ("名称 " and the row number), AMOUNT (1.5 times the
// number), WHEN_ and NOTE (a memo), written by the engine in one statement.
void MakeBigTable(const QString& folder, int rows);

// The same table, copied into FOLDER from a file kept between runs in the
// benchmarks' cache folder ($QM_BENCH_CACHE, else ~/.cache/quillmere-bench) and made
// there the first time: ten million rows take far longer to make than to copy. The
// kept file is known by its row count and by the empty table's schema, so that a
// change in how table files are laid out makes a new one.
void PutBigTable(const QString& folder, int rows);

// The sqlite3 shell the peers run; empty, said on standard error, when it is not
// installed.
QString Sqlite3Shell();
