#pragma once
#include <QString>

// What the user should know about the program folder chosen (ProgramFolder.h):
// that the executable's folder holds a program folder the user cannot write, and
// that the per-user folder, laid out from it, is used instead. Empty otherwise.
QString ProgramFolderNotice();
