/*
 * Ranks the other columns of the target's data set by their linear correlation with the target, in
 * percent. The first pass codes the texts and sums the values for the means; the second sums the
 * deviations from those means. Both passes must meet the same rows, since the second reuses the
 * first one's row count and text codes. The ranking is appended to the result as label and value,
 * and the source is left at its end.
 */
#include "core/query/Correlation.h"
#include "core/common/constants/SharedConstants.h"
#include "core/common/db/TaskScope.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/base/Exception.h"
#include "platform/base/Format.h"
#include <QHash>
#include <cmath>

namespace {

enum class TKind { Number, Text, Excluded };

struct TFieldSums {
    TKind Kind = TKind::Excluded;
    double Sum = 0;       // then the mean
    double Squares = 0;   // then the standard deviation
    double Cross = 0;
    QHash<QString, int> Categories;  // folded text -> code
};

bool IsTextField(const TField* field)
{
    const TFieldType t = field->DataType();
    return t == ftString || t == ftFixedChar || t == ftWideString;
}

// The field's value in the computation; a new text gets the next code.
double ValueOf(const TField* field, TFieldSums& sums)
{
    // NULL numbers count as 0 and stay in the row count, so they pull the mean.
    if (sums.Kind == TKind::Number)
        return field->IsNull() ? 0.0 : field->AsFloat();
    // Case is folded, so "Yes" and "yes" share one code. Codes run 0, 1, 2 in the order the texts
    // first appear.
    const QString key = field->AsString().toCaseFolded();
    const auto found = sums.Categories.constFind(key);
    if (found != sums.Categories.constEnd())
        return found.value();
    const int code = int(sums.Categories.size());
    sums.Categories.insert(key, code);
    return code;
}

void Step(TTaskScope& task, int rows, int pass)
{
    if (rows % 1000 == 0)
        task.Step(-1, Format(SRecordsProcessed, rows / 1000) + Format(QStringLiteral(",第 %d 次处理(共 %d 次)"), pass, 2));
}

} // namespace

void ComputeCorrelations(TField* target, int threshold, TDataSet* result)
{
    TTaskScope task(SProcessing, -1);
    TDataSet* data = target->DataSet();
    const int count = data->FieldCount();
    const int t = target->Index();
    QList<TFieldSums> sums(count);
    for (int i = 0; i < count; ++i) {
        const TField* field = data->Fields(i);
        sums[i].Kind = field->IsNumeric() ? TKind::Number : IsTextField(field) ? TKind::Text : TKind::Excluded;
    }

    int n = 0;
    for (data->First(); !data->Eof(); data->Next()) {
        ++n;
        for (int i = 0; i < count; ++i) {
            TFieldSums& s = sums[i];
            if (s.Kind == TKind::Excluded)
                continue;
            s.Sum += ValueOf(data->Fields(i), s);
            // With a threshold of 2, the third distinct text drops the column for the rest of the
            // computation.
            if (s.Kind == TKind::Text && s.Categories.size() > threshold)
                s.Kind = TKind::Excluded;
        }
        Step(task, n, 1);
    }
    // Two rows are also needed because the deviations below are divided by n - 1.
    if (n < 2)
        throw Exception(QStringLiteral("数据源只有 %1 条记录,至少需要两条记录才能计算相关性.").arg(n));
    for (TFieldSums& s : sums)
        s.Sum /= n;

    TFieldSums& targetSums = sums[t];
    const bool textTarget = IsTextField(target);
    // A text target with too many distinct values skips the second pass. Its deviation then stays
    // 0, and every remaining column is listed with 0.
    if (!(textTarget && targetSums.Kind == TKind::Excluded)) {
        int m = 0;
        for (data->First(); !data->Eof(); data->Next()) {
            ++m;
            const double tv = targetSums.Kind == TKind::Excluded ? 0.0 : ValueOf(target, targetSums) - targetSums.Sum;
            for (int i = 0; i < count; ++i) {
                TFieldSums& s = sums[i];
                if (s.Kind == TKind::Excluded)
                    continue;
                const double d = ValueOf(data->Fields(i), s) - s.Sum;
                s.Squares += d * d;
                s.Cross += tv * d;
            }
            Step(task, m, 2);
        }
    }
    // From here Squares holds the sample standard deviation, no longer the sum of squares.
    for (TFieldSums& s : sums)
        s.Squares = s.Kind == TKind::Excluded ? 0.0 : std::sqrt(s.Squares / (n - 1));
    const double targetDeviation = targetSums.Squares;

    struct TRow {
        int Field;
        double Value;
    };
    QList<TRow> rows;
    for (int i = 0; i < count; ++i) {
        const TFieldSums& s = sums[i];
        if (i == t || s.Kind == TKind::Excluded)
            continue;
        const double spread = targetDeviation * s.Squares;
        // Target 1, 2, 3 and column 2, 4, 6 give Cross 4 and deviations 1 and 2, so r is 4 / (1 *
        // 2 * 2) = 1, written as 100. A constant column has no spread and gets 0 instead of a
        // division by zero.
        double r = spread == 0 ? 0.0 : s.Cross / (targetDeviation * (n - 1) * s.Squares);
        // Text codes follow the order of appearance, so the sign would only reflect the row order.
        if (textTarget || s.Kind == TKind::Text)
            r = std::fabs(r);
        rows.append({i, std::round(r * 10000.0) / 100.0 + 0.0});  // no "-0"
    }
    // Sorted by signed value, so strong negative correlations come last; equal values keep their
    // column order.
    std::stable_sort(rows.begin(), rows.end(), [](const TRow& a, const TRow& b) { return a.Value > b.Value; });
    for (const TRow& row : rows) {
        result->Append();
        result->Fields(0)->SetAsString(data->Fields(row.Field)->DisplayLabel());
        result->Fields(1)->SetAsFloat(row.Value);
        result->Post();
    }
}
