/*
 * Maps axis values to pixels and back, and works out label steps and texts. AxisIncrement chooses
 * a step for a range; AxisValueLabels walks the range with such a step and takes each text from
 * AxisLabelText. The functions keep no state between calls.
 */
#include "platform/chart/AxisScale.h"

#include "platform/base/DateTimeNumber.h"
#include "platform/base/Format.h"

#include <QtMath>
#include <array>
#include <cmath>

double TAxisScale::ToPixel(double value) const
{
    double from = Minimum, to = Maximum, v = value;
    // Logarithms need both bounds above 0; otherwise the axis is mapped linearly. On a range of 1
    // to 1000 the value 10 gives t = 1/3.
    if (Axis && Axis->Logarithmic() && Minimum > 0 && Maximum > 0) {
        from = std::log10(Minimum);
        to = std::log10(Maximum);
        // A value of 0 or less has no logarithm and is placed at the minimum.
        v = value > 0 ? std::log10(value) : from;
    }
    const double span = to - from;
    // An empty range puts every value in the middle. t is not clamped, so values outside the range
    // land outside the pixels.
    double t = span == 0 ? 0.5 : (v - from) / span;
    if (Axis && Axis->Inverted())
        t = 1 - t;
    return StartPixel + t * (EndPixel - StartPixel);
}

// The inverse of ToPixel: the inversion is undone first, then the logarithm. An axis without
// length gives t = 0 before inversion.
double TAxisScale::FromPixel(double pixel) const
{
    const double length = EndPixel - StartPixel;
    double t = length == 0 ? 0 : (pixel - StartPixel) / length;
    if (Axis && Axis->Inverted())
        t = 1 - t;
    if (Axis && Axis->Logarithmic() && Minimum > 0 && Maximum > 0) {
        const double from = std::log10(Minimum), to = std::log10(Maximum);
        return std::pow(10.0, from + t * (to - from));
    }
    return Minimum + t * (Maximum - Minimum);
}

QString AxisLabelText(const TChartAxis& axis, double value, bool dateTime, double increment)
{
    if (dateTime) {
        const QDateTime when = NumberToDateTime(value);
        if (!when.isValid())
            return QString();
        QString pattern = axis.DateTimeFormat();
        if (pattern.isEmpty()) {
            // The step is in days, so 1.0 / 1440 is one minute; shorter steps need the seconds of
            // the long format.
            if (increment >= 1)
                pattern = FormatSettings().ShortDateFormat;
            else if (increment >= 1.0 / 1440)
                pattern = FormatSettings().ShortTimeFormat;
            else
                pattern = FormatSettings().LongTimeFormat;
        }
        return FormatDateTime(pattern, when);
    }
    // A value that is zero but for the rounding of the steps shows as 0.
    if (increment > 0 && std::abs(value) < increment * 1e-9)
        value = 0;
    return FormatFloat(axis.AxisValuesFormat(), value);
}

namespace {

// Rounds up to 1, 2, 5 or 10 times a power of ten: for 30 the power is 10, and 50 is the first
// candidate not below it. The small tolerance keeps an exact step from moving up through rounding.
double RoundStep(double raw)
{
    if (!(raw > 0) || !std::isfinite(raw))
        return 1;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= raw * (1 - 1e-12))
            return m * power;
    return 10 * power;
}

// Takes the first listed step, in days, not below raw: 3 gives 7. Beyond 730 days it rounds in
// years, so 1000 gives 5 * 365 = 1825.
double DateTimeStep(double raw)
{
    constexpr double second = 1.0 / 86400;
    static constexpr std::array<double, 24> steps = {
        second, 5 * second, 10 * second, 15 * second, 30 * second, 60 * second, 300 * second, 600 * second,
        900 * second, 1800 * second, 1.0 / 24, 2.0 / 24, 6.0 / 24, 12.0 / 24, 1, 2, 7, 15, 30, 61, 91, 182, 365, 730};
    for (const double s : steps)
        if (s >= raw)
            return s;
    return 365 * RoundStep(raw / 365);
}

} // namespace

double AxisIncrement(const TChartAxis& axis, double minimum, double maximum, bool dateTime, int count)
{
    const double range = maximum - minimum;
    // Written this way so that a NaN range also ends here.
    if (!(range > 0))
        return axis.Increment() > 0 ? axis.Increment() : 1;
    // At least one label is assumed, which avoids dividing by zero. A range of 100 with count 8
    // gives 12.5; a given Increment of 5 then becomes 15.
    const double raw = range / std::max(1, count);
    if (axis.Increment() > 0) {
        // The given step, or a whole multiple of it where its labels would overlap.
        const double times = std::ceil(raw / axis.Increment() - 1e-9);
        return axis.Increment() * std::max(1.0, times);
    }
    return dateTime ? DateTimeStep(raw) : RoundStep(raw);
}

QList<TAxisLabel> AxisValueLabels(const TChartAxis& axis, double minimum, double maximum, double increment, bool dateTime)
{
    QList<TAxisLabel> labels;
    if (!(increment > 0) || !std::isfinite(minimum) || !std::isfinite(maximum))
        return labels;
    if (axis.Logarithmic() && minimum > 0) {
        // Labels whole powers of ten only: 3 to 500 gives 10 and 100.
        for (double v = std::pow(10.0, std::ceil(std::log10(minimum) - 1e-9)); v <= maximum * (1 + 1e-9); v *= 10)
            labels.append({v, AxisLabelText(axis, v, dateTime, increment)});
        return labels;
    }
    // Limits the number of labels when the step is tiny against the range.
    if ((maximum - minimum) / increment > 10000)
        return labels;
    // With rounding, a minimum of 3 and a step of 5 start at 5; without it, at 3.
    const double first = axis.RoundFirstLabel() ? std::ceil(minimum / increment - 1e-9) * increment : minimum;
    for (int i = 0;; ++i) {
        // Multiplying instead of adding up keeps rounding errors from growing along the axis.
        const double v = first + i * increment;
        if (v > maximum + increment * 1e-9)
            break;
        labels.append({v, AxisLabelText(axis, v, dateTime, increment)});
    }
    return labels;
}
