/*
 * Converts between cell names as users write them, counted from 1, and row and column numbers
 * counted from 0.
 */
#include "platform/xlsx/XlsxAddress.h"
#include "platform/base/Exception.h"

namespace {

[[noreturn]] void RaiseBadAddress(const QString& address)
{
    throw Exception(QStringLiteral("单元格地址 [%1] 无效.").arg(address));
}

} // namespace

TXlsxCell ParseCellAddress(const QString& address)
{
    const QString text = address.trimmed().toUpper();
    qsizetype i = 0;
    if (i < text.size() && text[i] == QLatin1Char('$'))
        ++i;
    qint64 col = 0;
    const qsizetype lettersFrom = i;
    // Letters are base 26 digits from 1 to 26: "XFD" is 24*676 + 6*26 + 4 = 16384, the last column
    // allowed. A fourth letter always exceeds the limit.
    while (i < text.size() && text[i] >= QLatin1Char('A') && text[i] <= QLatin1Char('Z') && i - lettersFrom < 4)
        col = col * 26 + (text[i++].unicode() - 'A' + 1);
    if (i == lettersFrom)
        RaiseBadAddress(address);
    if (i < text.size() && text[i] == QLatin1Char('$'))
        ++i;
    qint64 row = 0;
    const qsizetype digitsFrom = i;
    while (i < text.size() && text[i].isDigit() && i - digitsFrom < 8)
        row = row * 10 + text[i++].digitValue();
    // Text left over, as in "A1:B2", stops i short of the end.
    if (i == digitsFrom || i != text.size() || row < 1 || row > XlsxRowLimit || col > XlsxColLimit)
        RaiseBadAddress(address);
    return {int(row - 1), int(col - 1)};
}

QString XlsxColumnName(int col)
{
    QString name;
    // Having no zero digit, each step takes one off first: column 26 gives n = 27, then 1, so
    // "AA".
    for (int n = col + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

QString XlsxCellName(int row, int col)
{
    return XlsxColumnName(col) + QString::number(row + 1);
}
