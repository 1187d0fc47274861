#pragma once
#include "core/common/ParamList.h"
#include <QString>

// The fields a form page posts back, one item "name=value" each, where the name is
// the control's name followed by the suffix of its kind ("ComboA", "EditA", "Check",
// "check", "Tree", "DstList", "TimeList", ...), and the parameters they give to the
// statements of a run: the entries "dialog." + control + "." + key + ":" + value in
// the shape the desktop's form controls write them, each with its field-type code.

// Replaces the posted lines of list by the entries they give, in line order. Every
// entry is marked as a value from the request (Quoted), so that it enters a
// statement only as a literal or a checked number; a secret line gives secret
// entries. Time control lines and select-all boxes give nothing.
void PostedFieldsToDialogParams(TStringItems& list);

// The control a line of a several-line field belongs to: its name without
// "DstList", "Check" (any letter case) or "TimeList"; empty for any other line.
QString PostedControlBaseName(const QString& line);

// Deletes every line whose name (the text before its first "=") is name exactly.
void RemoveNameValueLines(TStringItems& list, const QString& name);
