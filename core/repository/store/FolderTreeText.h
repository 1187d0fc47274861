#pragma once
#include "core/repository/store/RepositoryId.h"
#include <QByteArray>
#include <QList>
#include <QString>

// One line of the folder tree text: "level/name|date/time*rights", CR LF, in GBK.
// Level 1 is a virtual disk, n + 1 a folder inside a folder of level n; the lines
// follow the tree in pre-order. The rights (groups joined by ",", "|", roles joined
// by ",") run to the end of the line.
struct TFolderLine {
    int Level = 0;
    QString Name;
    TRepositoryId Id;
    QString Rights;
    friend bool operator==(const TFolderLine&, const TFolderLine&) = default;
};

// Reads the whole text or nothing: a line that is not of that shape, whose level
// does not fit the line before it or whose name is no folder name (CheckFolderName),
// raises a message naming the line, so a tree is never half built. Blank lines are skipped; LF or CR alone also end a line.
QList<TFolderLine> ReadFolderTreeText(const QByteArray& text);
QByteArray WriteFolderTreeText(const QList<TFolderLine>& lines);
