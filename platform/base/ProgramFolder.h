#pragma once
#include <QString>

// The program folder holds "Config.ini", the engine configuration, SysData/, Sample/,
// XML/, Web/ and Help/, and must be writable. It is, in this order:
//  - the folder named by QM_PROGRAM_DIR (tests point it at a temporary copy);
//  - the executable's folder when it holds a writable program folder (a build tree,
//    a portable copy);
//  - $XDG_DATA_HOME/quillmere, laid out from the installed read-only files the first
//    time it is needed.
// Throws Exception naming the folder when none of them can be used.
QString ProgramFolder();

// A path below the program folder ("XML/Index.XML").
QString ProgramFile(const QString& relative);

// Forgets the folder found earlier (tests that switch QM_PROGRAM_DIR).
void ResetProgramFolder();

// Copies every file of `source` that `target` lacks, keeping what is there.
// Returns false when a folder or file could not be made.
bool LayOutProgramFolder(const QString& source, const QString& target);
