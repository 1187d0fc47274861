/*
 * Builds the nodes of one tree level from mapping rows, physical names or both, with the covered
 * set linking the two passes. A mode outside 0 to 2 gives no nodes.
 */
#include "core/schema/tree/TreeNaming.h"
#include "core/common/WildcardMatch.h"
#include <QSet>

QList<TNamedNode> NamedNodes(int mode, const QList<TNamingRow>& rows, const QStringList& names)
{
    QList<TNamedNode> nodes;
    QSet<QString> covered;
    if (mode == 1 || mode == 2) {
        for (const TNamingRow& row : rows) {
            // A hidden row covers nothing, so in mode 2 its table still appears under its physical
            // name.
            if (!row.Visible)
                continue;
            if (row.Name.contains(u'*')) {
                for (const QString& name : names) {
                    if (!WildcardMatch(name, row.Name))
                        continue;
                    nodes << TNamedNode{row.Expand ? row.Expand(name) : row.DisplayName, name};
                    covered.insert(name);
                }
                continue;
            }
            // A row without "*" gets its node even when names lacks it.
            nodes << TNamedNode{row.DisplayName.isEmpty() ? row.Name : row.DisplayName, row.Name};
            if (names.contains(row.Name))
                covered.insert(row.Name);
        }
    }
    if (mode == 0 || mode == 2)
        for (const QString& name : names)
            if (mode == 0 || !covered.contains(name))
                nodes << TNamedNode{name, name};
    return nodes;
}
