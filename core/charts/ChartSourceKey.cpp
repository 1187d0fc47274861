/*
 * Converts a chart source key between its two fields and one line of text, and holds the integer
 * parser that the chart document code shares. ToString and FromString are not exact inverses: line
 * breaks become blanks, and the ends are trimmed on reading.
 */
#include "core/charts/ChartSourceKey.h"

#include "core/query/QueryHeader.h"
#include "platform/base/Exception.h"

#include <QRegularExpression>

namespace {

// Trims blanks and the other control characters from both ends.
QString TrimControls(const QString& text)
{
    qsizetype from = 0, to = text.size();
    // This leaves wider blanks such as U+3000 in place, which QString::trimmed would remove.
    while (from < to && text.at(from).unicode() <= ' ')
        ++from;
    while (to > from && text.at(to - 1).unicode() <= ' ')
        --to;
    return text.mid(from, to - from);
}

} // namespace

int ChartDocumentInteger(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok, 10);
    if (!ok)
        throw Exception(QStringLiteral("'%1' 不是有效的整数值.").arg(text));
    return n;
}

QString TChartSourceKey::ToString() const
{
    // CR LF comes first in the pattern so that the pair gives one blank, not two.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QString text = Text;
    text.replace(breaks, QStringLiteral(" "));
    return QString::number(Kind) + QLatin1Char('|') + text;
}

TChartSourceKey TChartSourceKey::FromString(const QString& key)
{
    const qsizetype bar = key.indexOf(QLatin1Char('|'));
    TChartSourceKey result;
    result.Kind = ChartDocumentInteger(bar < 0 ? key : key.left(bar));
    if (result.Kind < skSql || result.Kind > skQueryDocument)
        throw Exception(QStringLiteral("数据源 [%1] 的类型无效.").arg(key));
    result.Text = bar < 0 ? QString() : TrimControls(key.mid(bar + 1));
    return result;
}

QString TChartSourceKey::DocumentPathOn(const QString& databaseName) const
{
    return ReplacePathRoot(databaseName, Text);
}
