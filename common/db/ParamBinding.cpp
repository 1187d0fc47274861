/*
 * Fills query parameters from a list, matching by name or by position counted from 1. An unnamed
 * parameter goes by its own position, the first matching entry wins, and a parameter without a
 * match is left as it was.
 */
#include "common/db/ParamBinding.h"
#include "common/ParamList.h"
#include "platform/data/Params.h"

void SetParamsFromList(TParams& params, const TParamList& list)
{
    for (qsizetype p = 0; p < params.size(); ++p) {
        TParam& param = params[p];
        const QString name = param.Name.isEmpty() ? QString::number(p + 1) : param.Name;
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (list.Name(i) == name || QString::number(i + 1) == name) {
                param.DataType = TFieldType(list.FieldType(i));
                param.Value = list.Value(i);
                break;
            }
        }
    }
}
