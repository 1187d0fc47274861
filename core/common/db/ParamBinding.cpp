#include "core/common/db/ParamBinding.h"
#include "core/common/ParamList.h"
#include "platform/data/Params.h"
#include "platform/base/DateTimeText.h"

namespace {

// A date, time or date-time entry carries its value in the program's date-time
// text; bound as that text, an engine that keeps dates as text (SQLite) would
// compare "2003-5-1" with "2003-05-01 10:00:00" letter by letter. A text that is
// not in the format goes as it is (a date macro in its author's own pattern).
QVariant TypedValue(const QString& text, int fieldType)
{
    const TFieldType type = TFieldType(fieldType);
    if (!IsDateTimeType(type))
        return text;
    const QVariant value = DateTimeTextValue(text, DateTimeKindOf(type));
    return value.isValid() ? value : QVariant(text);
}

} // namespace

void SetParamsFromList(TParams& params, const TParamList& list)
{
    for (qsizetype p = 0; p < params.size(); ++p) {
        TParam& param = params[p];
        const QString name = param.Name.isEmpty() ? QString::number(p + 1) : param.Name;
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (list.Name(i) == name || QString::number(i + 1) == name) {
                param.DataType = TFieldType(list.FieldType(i));
                param.Value = TypedValue(list.Value(i), list.FieldType(i));
                break;
            }
        }
    }
}
