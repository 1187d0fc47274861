#pragma once
#include "core/common/ParamList.h"
#include "core/forms/timecond/TimeItems.h"
#include "core/forms/timecond/TimeSelectorAttributes.h"

#include <QDate>
#include <QStringList>

// The lists a web form's time control posts, turned into the conditions and typed
// begin and end values of a query run: the same entries the desktop's time frame
// writes (TTimeConditionBuilder), so a document's macros work alike on both.

// One discrete entry as the page writes it ("2004-1-5;8,9时;0,30分;0秒", only the
// parts the control shows), each list checked: a day not in its month, an hour
// past 23, a minute or second past 59 raises "日期[", "小时[", "分钟[" or
// "秒钟[" + the item + "]无效."; a two-digit year lies within the 89 years up to
// ten years from today's. A month or year that is no number raises the conversion
// error.
TDiscreteTimeItem ParseDiscreteTimeEntry(const QString& entry, const TTimeParts& parts, const QDate& today);

// One continuous entry ("from 至 to", a side alone standing for both ends): each
// side a date, a time of day, or both, by the parts the control shows; a date or
// time that does not exist raises the conversion error.
TTimeRange ParseContinuousTimeEntry(const QString& entry, const TTimeParts& parts, const QDate& today);

// Appends the entries of one posted list of the control to results, key being
// "dialog." + the control's name. Every entry is read before anything is appended,
// so a bad one leaves results as they were.
void ReadTimeList(const TTimeSelectorAttributes& control, bool continuous, const QString& key,
                  const QStringList& values, TParamList& results, const QDate& today);
