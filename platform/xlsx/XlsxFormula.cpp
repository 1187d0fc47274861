#include "platform/xlsx/XlsxFormula.h"
#include "platform/xlsx/XlsxAddress.h"

#include <optional>

namespace {

bool IsLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A character that continues a name, a number or a reference.
bool IsNamePart(QChar c)
{
    return IsLetter(c) || IsDigit(c) || c == u'_' || c == u'.' || c == u'$' || c == u'\\' || c.unicode() > 127;
}

// One part of a reference: a column (letters) or a row (digits), "$" first when absolute.
struct TPart {
    bool Absolute = false;
    int Value = -1;  // counted from 0
    qsizetype End = 0;
};

// A column (up to three letters) or a row (up to seven digits) at `at`; Value -1
// when there is none.
TPart ReadPart(const QString& text, qsizetype at, bool column)
{
    TPart part;
    if (at < text.size() && text[at] == u'$') {
        part.Absolute = true;
        ++at;
    }
    const qsizetype from = at;
    qint64 value = 0;
    while (at < text.size() && (column ? IsLetter(text[at]) : IsDigit(text[at])) && at - from < (column ? 3 : 7))
        value = column ? value * 26 + (text[at++].toUpper().unicode() - 'A' + 1) : value * 10 + text[at++].digitValue();
    if (at == from || value < 1 || value > (column ? XlsxColLimit : XlsxRowLimit))
        return {};
    part.Value = int(value - 1);
    part.End = at;
    return part;
}

TPart ReadColumn(const QString& text, qsizetype at)
{
    return ReadPart(text, at, true);
}

TPart ReadRow(const QString& text, qsizetype at)
{
    return ReadPart(text, at, false);
}

// The part moved, or nothing when it leaves the sheet.
QString Moved(const TPart& part, int by, bool column, bool* off)
{
    const int value = part.Absolute ? part.Value : part.Value + by;
    if (value < 0 || value >= (column ? XlsxColLimit : XlsxRowLimit)) {
        *off = true;
        return {};
    }
    return (part.Absolute ? QStringLiteral("$") : QString()) + (column ? XlsxColumnName(value) : QString::number(value + 1));
}

// Where a reference may end: not inside a longer name, not a function's name, not
// a sheet's name.
bool EndsReference(const QString& text, qsizetype at)
{
    if (at >= text.size())
        return true;
    const QChar c = text[at];
    return !IsNamePart(c) && c != u'(' && c != u'!';
}

struct TReference {
    qsizetype End = 0;
    QString Text;  // moved; "#REF!" when it left the sheet
};

// A cell (A1), a cell range's corner is read as a cell too; a column range (A:C) or
// a row range (1:3) whole. Nothing when the text there is no reference.
std::optional<TReference> ReadReference(const QString& text, qsizetype at, int rows, int cols)
{
    bool off = false;
    const TPart col = ReadColumn(text, at);
    if (col.Value >= 0) {
        const TPart row = ReadRow(text, col.End);
        if (row.Value >= 0 && EndsReference(text, row.End)) {
            const QString moved = Moved(col, cols, true, &off) + Moved(row, rows, false, &off);
            return TReference{row.End, off ? QStringLiteral("#REF!") : moved};
        }
        if (row.Value < 0 && col.End < text.size() && text[col.End] == u':') {
            const TPart to = ReadColumn(text, col.End + 1);
            if (to.Value >= 0 && EndsReference(text, to.End)) {
                const QString moved = Moved(col, cols, true, &off) + u':' + Moved(to, cols, true, &off);
                return TReference{to.End, off ? QStringLiteral("#REF!") : moved};
            }
        }
        return std::nullopt;
    }
    const TPart row = ReadRow(text, at);
    if (row.Value >= 0 && row.End < text.size() && text[row.End] == u':') {
        const TPart to = ReadRow(text, row.End + 1);
        if (to.Value >= 0 && EndsReference(text, to.End)) {
            const QString moved = Moved(row, rows, false, &off) + u':' + Moved(to, rows, false, &off);
            return TReference{to.End, off ? QStringLiteral("#REF!") : moved};
        }
    }
    return std::nullopt;
}

// The end of a quoted part starting at `at` (the quote doubled inside it).
qsizetype QuotedEnd(const QString& text, qsizetype at)
{
    const QChar quote = text[at];
    for (qsizetype i = at + 1; i < text.size(); ++i) {
        if (text[i] != quote)
            continue;
        if (i + 1 < text.size() && text[i + 1] == quote) {
            ++i;
            continue;
        }
        return i + 1;
    }
    return text.size();
}

} // namespace

QString ShiftXlsxFormula(const QString& formula, int rows, int cols)
{
    QString out;
    out.reserve(formula.size());
    qsizetype i = 0;
    while (i < formula.size()) {
        const QChar c = formula[i];
        if (c == u'"' || c == u'\'') {
            const qsizetype end = QuotedEnd(formula, i);
            out += QStringView(formula).mid(i, end - i);
            i = end;
            continue;
        }
        if (c == u'[') {
            // A structured reference or an external workbook's number, brackets nested.
            qsizetype end = i, depth = 0;
            do {
                depth += formula[end] == u'[' ? 1 : formula[end] == u']' ? -1 : 0;
                ++end;
            } while (end < formula.size() && depth > 0);
            out += QStringView(formula).mid(i, end - i);
            i = end;
            continue;
        }
        const bool startsToken = i == 0 || !IsNamePart(formula[i - 1]);
        if (startsToken && (IsLetter(c) || IsDigit(c) || c == u'$')) {
            if (const std::optional<TReference> reference = ReadReference(formula, i, rows, cols)) {
                out += reference->Text;
                i = reference->End;
                continue;
            }
            // A name, a number or a function: copied whole.
            qsizetype end = i;
            while (end < formula.size() && IsNamePart(formula[end]))
                ++end;
            out += QStringView(formula).mid(i, end - i);
            i = end;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}
