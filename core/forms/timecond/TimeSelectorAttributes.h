#pragma once
#include "core/forms/document/FormDocument.h"
#include "core/forms/timecond/TimeConditionSettings.h"
#include "core/forms/timecond/TimeParts.h"

// What a 时间 control of a form document says, read by the rules of its attributes:
// the parts shown, the pages allowed, the expressions and the result expressions of
// its children. A bad or missing required attribute, a minute step below 1 and a
// range kind outside 0..3 raise the conversion error, so the form is not built.
struct TTimeSelectorAttributes {
    TTimeParts Parts;
    bool ContinuousAllowed = true;
    bool DiscreteAllowed = true;
    bool RoundContinuous = true;
    TTimeConditionSettings Settings;
};

TTimeSelectorAttributes ReadTimeSelectorAttributes(const TFormElement& control);
