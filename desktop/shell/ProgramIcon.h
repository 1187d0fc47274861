#pragma once
#include <QIcon>

// The program's own icon (the same picture as packaging/quillmere.svg): a database
// drum with a quill over it on the program's blue, drawn at the sizes window
// frames, task bars and the about box ask for.
QIcon ProgramIcon();
