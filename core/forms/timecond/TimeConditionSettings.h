#pragma once
#include <QList>
#include <QString>

// One result expression of a time selector: an SQL expression compared with the
// chosen dates and times written in its own date-time format, in single quotes when
// it is of character type.
struct TResultExpression {
    QString Expression;
    QString Format;
    int CharType = 0;  // non-zero: the values are written in single quotes
};

// What a form says about the SQL a time selector produces: the expressions of the
// whole date-time and of each part (empty: none), the range kind of continuous
// items and the result expressions.
struct TTimeConditionSettings {
    QString DateTimeExpression;
    QString DayExpression;
    QString HourExpression;
    QString MinuteExpression;
    QString SecondExpression;
    int MinutePeriod = 1;        // step of the minute choice, at least 1
    // 0 both ends included, 1 the begin excluded, 2 the end excluded, 3 both excluded.
    int ContinuousInterval = 0;
    QList<TResultExpression> ResultExpressions;
};
