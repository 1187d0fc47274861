#pragma once

class TParamList;
class TParams;

// Binds the statement's parameters from the list: each parameter takes the first
// item whose name equals its name exactly, or whose 1-based position written in
// decimal equals it (":2" takes the second item); a "?" counts as named by its own
// position among the parameters. The item's field-type code becomes the parameter's
// type and its value text the value; a date, time or date-time in the program's
// format (DateTimeText.h) is bound as that value, so every engine compares it as a
// date. Parameters without an item keep theirs.
void SetParamsFromList(TParams& params, const TParamList& list);
