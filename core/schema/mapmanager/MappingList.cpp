/*
 * Turns the mapping rows of one level into texts for a list. ReadMappingRows opens the level's
 * mapper through OpenLevelMapper, walks it from first to last and has MappingRowText convert each
 * row. Headings and texts are paired by position alone, so a change to the columns of a level has
 * to be made both in MappingColumns and in the mapper's visible fields.
 */
#include "core/schema/mapmanager/MappingList.h"
#include "core/common/db/Mapper.h"
#include "platform/data/Field.h"
#include "core/schema/connections/OdbcCatalog.h"

namespace {

TMappingColumn left(const char16_t* caption, int width)
{
    return {QString::fromUtf16(caption), Qt::AlignLeft, width};
}

TMappingColumn right(const char16_t* caption, int width)
{
    return {QString::fromUtf16(caption), Qt::AlignRight, width};
}

TMappingColumn centre(const char16_t* caption, int width)
{
    return {QString::fromUtf16(caption), Qt::AlignHCenter, width};
}

// The columns shown as yes/no: the visible flags and the currency flag.
bool isFlagColumn(TMappingLevel level, const QString& fieldName)
{
    switch (level) {
    case mlDatabases: return fieldName == QLatin1String("A8");
    case mlTables: return fieldName == QLatin1String("A3");
    case mlFields: return fieldName == QLatin1String("A10") || fieldName == QLatin1String("A15");
    }
    // Reached only by a level outside the enum, since each enumerator returns above.
    return false;
}

QString engineName(qint64 engine)
{
    switch (engine) {
    case 0: return QStringLiteral("BDE");
    case 1: return QStringLiteral("ADO");
    case 2: return QStringLiteral("dbExpress");
    case 3: return QStringLiteral("默认引擎");
    // An engine number without a name is shown as its digits, so 7 gives "7".
    default: return QString::number(engine);
    }
}

}

QList<TMappingColumn> MappingColumns(TMappingLevel level)
{
    switch (level) {
    case mlDatabases:
        // The first column holds the row's Caption; the seven after it take SubItems 0 to 6 in
        // this order.
        return {left(u"数据库名", 150), left(u"显示名", 150), left(u"用户名", 100), left(u"密码", 100),
                left(u"dbExpress连接", 150), left(u"ADO连接", 150), left(u"默认引擎", 100), centre(u"可视", 70)};
    case mlTables:
        return {left(u"表名", 150), left(u"显示名", 150), centre(u"可视", 70)};
    case mlFields:
        return {left(u"列名", 150), left(u"显示名", 150), left(u"显示格式", 100), right(u"显示宽度", 100),
                left(u"编辑掩码", 100), left(u"编辑格式", 100), right(u"最大值", 80), right(u"最小值", 80),
                centre(u"货币", 70), right(u"精度", 70), left(u"高亮表达式", 150), right(u"高亮颜色", 100),
                left(u"转义表达式", 150), centre(u"可视", 70)};
    }
    return {};
}

std::unique_ptr<TMapper> OpenLevelMapper(const TMappingScope& scope, bool ordered, QObject* owner)
{
    switch (scope.Level) {
    case mlDatabases: return std::make_unique<TDBMapper>(owner, ordered);
    case mlTables: return std::make_unique<TTableMapper>(owner, scope.DatabaseName, ordered);
    case mlFields: return std::make_unique<TFieldMapper>(owner, scope.DatabaseName, scope.TableName, ordered);
    }
    return nullptr;
}

bool LocateMappingRow(TMapper* mapper, const QString& caption)
{
    // The key field is asked of the mapper, so one call serves levels that keep the name in
    // different columns.
    return mapper->Locate(mapper->Fields(mapper->NameColumn())->FieldName(), {caption});
}

TMappingRowText MappingRowText(const TMapper* mapper, TMappingLevel level)
{
    TMappingRowText row;
    row.Caption = mapper->GetName();
    // Starting after the name column leaves out the name, already in Caption, and whatever fields
    // stand before it.
    for (int i = mapper->NameColumn() + 1; i < mapper->FieldCount(); ++i) {
        const TField* field = mapper->Fields(i);
        // A hidden field adds no text at all, not an empty one, so the texts after it move up one
        // column.
        if (!field->Visible)
            continue;
        const QString name = field->FieldName();
        // A null flag reads as "否"; any value other than 0 reads as "是".
        if (isFlagColumn(level, name))
            row.SubItems << ((!field->IsNull() && field->AsInteger() != 0) ? QStringLiteral("是") : QStringLiteral("否"));
        else if (level == mlDatabases && name == QLatin1String("A4"))
            row.SubItems << QString(static_cast<const TDBMapper*>(mapper)->GetPassword().size(), u'*');
        else if (level == mlDatabases && name == QLatin1String("A6"))
            row.SubItems << MaskConnectionString(field->AsString());
        else if (level == mlDatabases && name == QLatin1String("A7"))
            row.SubItems << engineName(field->AsInteger());
        else
            row.SubItems << field->AsString();
    }
    return row;
}

QList<TMappingRowText> ReadMappingRows(const TMappingScope& scope)
{
    // The mapper lives only for this call; the rows returned hold their own strings.
    const std::unique_ptr<TMapper> mapper = OpenLevelMapper(scope, true);
    QList<TMappingRowText> rows;
    for (mapper->First(); !mapper->Eof(); mapper->Next())
        rows << MappingRowText(mapper.get(), scope.Level);
    return rows;
}
