#pragma once
#include <QPixmap>

// The list frame's own pictures, drawn at any size: the sort arrows and the row
// pictures of hosts that show no files.
enum TListPicture {
    lpAscending,     // an upward triangle
    lpDescending,    // a downward triangle
    lpPattern,       // a dotted pattern
    lpUnknown,       // the pattern with a question mark
    lpComputer,      // a computer
    lpComputerOff,   // a computer with a red cross
    lpFolder,        // a folder
    lpCount
};

QPixmap ListPicture(TListPicture picture, int size);
