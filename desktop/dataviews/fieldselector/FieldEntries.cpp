/*
 * Turns a description of tables or columns into ready pieces of SQL text, without touching a
 * database or a widget. The mode picks the branch; in the column modes a line is put together from
 * the aggregate's opening, a table prefix, the column's name, the closing bracket and the quoted
 * label.
 */
#include "desktop/dataviews/fieldselector/FieldEntries.h"
#include "core/common/db/FieldMappings.h"

#include <QCollator>
#include <algorithm>

QStringList AggregateCaptions()
{
    // The position is the Aggregate number, and the text before "(&" becomes the function name in
    // the SQL, so neither can change freely.
    return {QStringLiteral("无(&N)"), QStringLiteral("sum(&S)"), QStringLiteral("avg(&A)"),
            QStringLiteral("max(&M)"), QStringLiteral("min(&I)"), QStringLiteral("count(&U)")};
}

bool IsColumnMode(int mode)
{
    return mode == 1 || mode == 2 || mode == 4 || mode == 5;
}

QStringList BuildFieldEntries(const TFieldEntrySource& source)
{
    if (source.Mode == 0) {
        // Sorted by the full names, in the user's order and without regard to case;
        // then the owner (SQL databases) or the extension (local tables) goes.
        QStringList tables = source.Tables;
        QCollator order;
        order.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(tables.begin(), tables.end(), [&order](const QString& a, const QString& b) { return order.compare(a, b) < 0; });
        for (QString& name : tables)
            name = TableNamePart(name, source.SqlBased);
        return tables;
    }
    if (source.Mode == 3)
        return source.TableNodes;
    if (!IsColumnMode(source.Mode))
        return {};
    QString open, close;
    // Aggregate 1 cuts "sum(&S)" down to "sum" and adds a bracket; with mode 2, table T and column
    // F the entry is "sum(T.F)". 0 or a number out of range leaves the name bare.
    if (source.Aggregate > 0 && source.Aggregate < AggregateCaptions().size()) {
        const QString caption = AggregateCaptions().at(source.Aggregate);
        open = caption.left(caption.indexOf(QStringLiteral("(&"))) + u'(';
        close = QStringLiteral(")");
    }
    QString prefix;
    if (source.Mode == 2)
        prefix = TableNamePart(source.TableName, source.SqlBased) + u'.';
    else if (source.Mode == 5)
        prefix = source.TableNode + u'.';
    QStringList entries;
    for (const TFieldEntrySource::TColumn& column : source.Columns) {
        if (!column.Visible)
            continue;
        const QString display = column.Label.isEmpty() ? column.Name : column.Label;
        const QString name = source.Mode == 1 || source.Mode == 2 ? column.Name : display;
        QString entry = open + prefix + name + close;
        if (source.Label)
            entry += QStringLiteral(" \"%1\"").arg(display);
        entries << entry;
    }
    return entries;
}
