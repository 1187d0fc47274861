/*
 * Turns the visible columns of a mapping row into input rules for the property dialog and runs
 * that dialog on the mapper. A rule follows from the column's position or from its field name at
 * the given level. The rules are gathered in one flag set, which goes to the dialog with a
 * temporary data source over the mapper.
 */
#include "desktop/schema/mapmanager/MappingRecordEditor.h"
#include "core/common/db/Mapper.h"
#include "desktop/forms/propertyeditor/EditItemProperties.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"

namespace {

void addRowFlags(TColumnEditFlags& flags, int row, TMappingLevel level, const QString& fieldName, bool last,
                 const QStringList& nameChoices)
{
    static const QStringList yesNo{QStringLiteral("是"), QStringLiteral("否")};
    static const QStringList engines{QStringLiteral("BDE"), QStringLiteral("ADO"), QStringLiteral("dbExpress")};
    const auto is = [&](TMappingLevel l, const char* name) { return level == l && fieldName == QLatin1String(name); };
    // Position is tested before name, so the first two columns and the last keep their rules
    // whatever they are called. Codes pair with texts by position: 是 goes with 1 and 否 with 0, ADO
    // with 1.
    if (row == 0)
        AddColumnEditFlags(flags, nameChoices, row, EditFlagRequired | EditFlagWildcards | EditFlagInList);
    else if (row == 1)
        AddColumnEditFlags(flags, std::nullopt, row, EditFlagRequired);
    else if (last || is(mlFields, "A10"))
        AddColumnEditFlags(flags, yesNo, {1, 0}, row, EditFlagRequired | EditFlagCoded);
    else if (is(mlDatabases, "A4"))
        AddColumnEditFlags(flags, std::nullopt, row, EditFlagScrambled);
    else if (is(mlDatabases, "A5"))
        AddColumnEditFlags(flags, std::nullopt, row, EditFlagDbExpressConnection);
    else if (is(mlDatabases, "A6"))
        AddColumnEditFlags(flags, std::nullopt, row, EditFlagAdoConnection);
    else if (is(mlDatabases, "A7"))
        AddColumnEditFlags(flags, engines, {0, 1, 2}, row, EditFlagRequired | EditFlagCoded | EditFlagInList);
    else if (is(mlFields, "A12") || is(mlFields, "A14"))
        AddColumnEditFlags(flags, std::nullopt, row, EditFlagExpression);
    else if (is(mlFields, "A13"))
        AddColumnEditFlags(flags, std::nullopt, row, EditFlagColor);
}

}

bool EditMappingRecord(TMapper* mapper, TMappingLevel level, const QStringList& nameChoices, const QString& caption)
{
    // Hidden fields drop out first, because a rule's row counts visible columns, not dataset
    // fields: with the second of four fields hidden, the third gets row 1.
    QStringList visible;
    for (const TField* field : mapper->FieldList())
        if (field->Visible)
            visible << field->FieldName();
    TColumnEditFlags flags;
    for (int row = 0; row < visible.size(); ++row)
        addRowFlags(flags, row, level, visible.at(row), row == visible.size() - 1, nameChoices);
    TDataSource source;
    source.SetDataSet(mapper);
    return EditItemProperties(&source, &flags, caption);
}
