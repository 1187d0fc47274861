#pragma once
#include <QString>

// A message as a box can show it: a long value (a whole memo, a file read by
// mistake) is cut in the middle, so the box is built at once and stays on the
// screen; the start and the end, where names and reasons are, remain.
QString ShortMessageText(const QString& text);
