/*
 * Opens a statement afresh on the query it is given and turns an open query's rows into table
 * lines, with the field texts put in as they are.
 */
#include "FormTestStatements.h"
#include "core/common/Macros.h"
#include "core/common/ParamList.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"

void TFormTestStatements::Open(TQuery& query, const QString& sql, const TParamList* params, bool)
{
    ++Opened;
    query.Close();
    // Null params mean the text runs as written; the last argument is ignored.
    query.SetSQL(params ? ExpandMacros(sql, *params) : sql);
    query.Open();
}

void TFormTestStatements::WriteTableRows(TQuery& query, QStringList& lines)
{
    for (query.First(); !query.Eof(); query.Next()) {
        QString row = QStringLiteral("<tr>");
        for (int i = 0; i < query.FieldCount(); ++i)
            row += QStringLiteral("<td>") + query.Fields(i)->AsString() + QStringLiteral("</td>");
        lines << row + QStringLiteral("</tr>");
    }
}
