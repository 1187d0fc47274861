#pragma once
#include "core/shell/tasktimer/ScheduledTaskEntry.h"
#include <QByteArray>

// Reads a scheduled-task document (".TSK"): the attributes of its root element.
// The query document, output folder, first-run time, period and unit must be there
// and read (a whole period of at least 1, a unit 0 to 6, a first-run time in the
// fixed date-time form); the date pattern and the parameters may be absent. A
// document that is no well-formed XML or lacks one of these raises Exception with
// a message naming the document and what is wrong.
TScheduledTaskEntry ReadTaskDocument(const QByteArray& content, const QString& documentName);
