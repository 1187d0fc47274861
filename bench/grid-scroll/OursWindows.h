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

// Saves SNAPSHOT.DBD, the snapshot of a work copy of FOLDER/BIG.db, on disk C of the
// repository of BENCH as the program saves a result as a snapshot (laying out the
// program folder first), and prints "SAVED <ms> <peak kB>": the time of the save
// and this process's peak resident size while it ran. Run as a program of its own
// (--save FOLDER), so that the peak is the save's alone.
int SaveSnapshot(const QString& folder);
