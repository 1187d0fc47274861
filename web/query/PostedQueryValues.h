#pragma once
#include "core/common/ParamList.h"

#include <QDate>
#include <QStringList>

struct TFormElement;

// The parameters a query run takes from a form page's post: the entries the
// desktop's form controls write (PostedFieldsToDialogParams), every one a value
// from the request, and in place of each posted time list its conditions (SQL
// items, made only of checked numbers and dates) and typed bounds (values), built
// from the time control (时间) of that name in the query's dialog form
// (dialogForm; null when the query has none: time lists then give nothing). A time
// control's discrete list is read when its mode choice ("CheckTM") is absent or
// "0", its continuous list when absent or "1". Entries keep the places of the lines
// that gave them, so macros by position count as on the desktop.
//
// Every list is checked before anything is returned: a bad day, hour, minute or
// second raises "日期[", "小时[", "分钟[" or "秒钟[" + item + "]无效.", a date that does
// not exist the conversion error.
TParamList PostedQueryValues(const TStringItems& posted, const TFormElement* dialogForm, const QDate& today);
