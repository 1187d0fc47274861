#pragma once
#include <QString>

class QApplication;

// Our side of the grid benchmarks, started as a program of its own: the million-row
// table shown by one of the windows users see it in, and where its grid lies printed
// as "CELL x y GRID x y w h" once it is shown.
//  - "grid": the bare data grid frame over FOLDER/BIG.db;
//  - "dbexplore": the database browser with BIG.db selected in its tree;
//  - "snapshot": the data browser on the snapshot SNAPSHOT.DBD in the repository of
//    BENCH, opened as the program opens a snapshot document.
int ShowOurs(QApplication& app, const QString& folder, const QString& mode);

// Lays out FOLDER/program (the build's program folder, whose engine knows FOLDER as
// the database BENCH) and makes it this process's program folder. The benchmark
// does it before its rounds, so that no round times what a user's program folder
// already holds; ours then finds it laid out.
void UseProgramFolder(const QString& folder);

// Stores SNAPSHOT.DBD, the snapshot of FOLDER/BIG.db as our writer makes it, on disk C
// of the repository of BENCH (laying out the program folder first).
void MakeSnapshot(const QString& folder);
