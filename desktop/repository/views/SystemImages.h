#pragma once
#include <QString>

class TImageList;

// The desktop's file pictures as two image lists (16 and 32 pixels) that every list
// frame of the process shares. A picture is added the first time a file type asks
// for it, so a row carries a stable index instead of a picture of its own.
TImageList* SystemSmallImages();
TImageList* SystemLargeImages();

// The index of the picture of a file name's type, from the name alone (no file need
// exist; a name counts as a plain file). "\" is a folder; a drive root such as
// "/" or "C:\" is a disk.
int SystemIconIndex(const QString& fileName);
// The index of one of the list frame's own pictures in the shared lists, kept apart
// from the file types' pictures.
int SystemOwnPictureIndex(int picture);
