#pragma once
#include <QDateTime>
#include <QString>

// The base moved by a date offset: empty keeps it; a whole number n moves n hours;
// otherwise the last letter is the unit of the whole number before it (blanks
// dropped): S seconds, N minutes, H hours, D days, W weeks, M months, Y years
// (month steps keep the day, clamped to the month's last day); other letters keep
// the base. Letters in any case. Raises when the number is no whole number.
QDateTime MoveByDateOffset(const QDateTime& base, const QString& offset);

// The text of a date macro: the moved time in the default date-time text when the
// pattern is empty, else formatted by the pattern after its whole tokens kk / k
// (days of the month, two digits / plain, any case), ww / w (day of the week from
// Sunday = 1, exact case) and WW / W (from Monday = 1, exact case) are replaced.
QString DateMacroText(const QString& pattern, const QDateTime& moved);
