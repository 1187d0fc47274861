#pragma once
#include <QString>

// One cell's value. Dates and times are day numbers counted as spreadsheets count
// them (1 is 1900-01-01, the fraction the time of day).
struct TXlsxValue {
    enum TKind { Empty, Number, Text, DateTime, Boolean, Error };
    TKind Kind = Empty;
    double Value = 0;    // Number, DateTime, Boolean (0 or 1)
    QString Str;         // Text, Error
    bool TimeOnly = false;  // a DateTime shown as a time of day

    static TXlsxValue OfNumber(double n) { return {Number, n, QString(), false}; }
    static TXlsxValue OfText(const QString& s) { return {Text, 0, s, false}; }
    static TXlsxValue OfDateTime(double serial) { return {DateTime, serial, QString(), false}; }

    // The value as a user reads it: numbers in their shortest form, dates as
    // yyyy-MM-dd (with hh:mm:ss when there is a time), times as hh:mm:ss, booleans
    // as TRUE or FALSE; empty for an empty cell.
    QString ToText() const;
    bool operator==(const TXlsxValue& other) const = default;
};
