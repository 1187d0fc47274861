#pragma once

class QMdiArea;
class QMdiSubWindow;

// Places a new window of the area one title bar lower and to the right of the one
// before, starting again at the top left before a title bar would leave the
// visible area; a window larger than the area is made to fit.
void CascadeInto(QMdiArea* area, QMdiSubWindow* window);
