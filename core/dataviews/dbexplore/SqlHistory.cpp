/*
 * Collects statements without repeats and shortens them for display; Add leaves the index on the
 * statement, new or not.
 */
#include "core/dataviews/dbexplore/SqlHistory.h"

bool TSqlHistory::Add(const QString& statement)
{
    const int found = IndexOf(statement);
    if (found >= 0) {
        // The spelling first stored stays: "SELECT 1" is not replaced by "select 1".
        FIndex = found;
        return false;
    }
    FItems << statement;
    FIndex = int(FItems.size()) - 1;
    return true;
}

int TSqlHistory::IndexOf(const QString& statement) const
{
    for (int i = 0; i < FItems.size(); ++i)
        if (FItems[i].compare(statement, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString SqlHistoryLine(const QString& statement)
{
    QString line = statement;
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (line.size() <= 60)
        return line;
    // Gives 30 + 3 + 30 = 63 characters.
    return line.left(30) + QStringLiteral("...") + line.right(30);
}
