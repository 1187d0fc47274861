#pragma once
#include <QIcon>

// The shared image list: the picture of an image index of actions, menu items,
// buttons and list entries. The pictures come from the desktop style's icon set.
QIcon ImageList1Icon(int index);
