/*
 * Opens one system-table category from its XML definition. The constructor loads the file and
 * ensures the table, after which OpenDataSet opens the rows and the getters look up single
 * settings. No setting is cached, so the document must outlive this object, and reloading it
 * changes what the getters return.
 */
#include "core/schema/systables/SystemData.h"
#include "core/common/db/DataSetFactory.h"
#include "core/common/db/TableCreation.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/base/Exception.h"
#include "core/schema/systables/DefinitionFile.h"
#include <memory>

TSystemData::TSystemData(pugi::xml_document* doc, const QString& databaseName, const QString& fileName)
    : FDoc(doc), FDatabaseName(databaseName)
{
    LoadDefinitionFile(FDoc, fileName);
    const QString table = GetTableName();
    // Checked before EnsureSystemTable, so a name that is empty or only spaces never reaches table
    // creation.
    if (table.trimmed().isEmpty())
        throw Exception(QStringLiteral("定义文件 [%1] 没有指定表名.").arg(fileName));
    EnsureSystemTable(FDatabaseName, table, GetTableDefines(), false);
}

TDataSet* TSystemData::OpenDataSet() const
{
    const QString sql = GetSQL();
    // The Lived flag is read only when the header has a statement; a category without one opens
    // its table directly.
    TDataSet* dataset = sql.isEmpty()
                            ? OpenTable(FDatabaseName, GetTableName(), nullptr, true, true)
                            : OpenQuery(FDatabaseName, sql, nullptr, nullptr, false, IsLived(), true, true, nullptr);
    if (!dataset)
        throw Exception(QStringLiteral("不能连接数据库 [%1].").arg(FDatabaseName));
    // Frees the dataset if labelling raises, for example on a width that is not a number; release
    // then hands it to the caller.
    std::unique_ptr<TDataSet> guard(dataset);
    ApplyFieldLabels(dataset);
    return guard.release();
}

void TSystemData::ApplyFieldLabels(TDataSet* dataset) const
{
    // Fields and definitions are paired by position, not by name, so the statement must return its
    // fields in the definition's order. Three fields need at least four children, the header
    // included; with fewer, DefinitionChild raises.
    for (int i = 0; i < dataset->FieldCount(); ++i) {
        TField* field = dataset->Fields(i);
        field->SetDisplayLabel(GetCaption(i));
        field->SetDisplayWidth(GetWidth(i));
    }
}

QString TSystemData::Header(const char* name) const
{
    return DefinitionText(DefinitionChild(FDoc, 0), name);
}

QString TSystemData::FieldText(int i, const char* name) const
{
    // Child 0 is the header, so field 0 is read from child 1.
    return DefinitionText(DefinitionChild(FDoc, i + 1), name);
}

QString TSystemData::GetSQL() const { return Header("SQL"); }
QString TSystemData::GetTableDefines() const { return Header("TableDefines"); }
QString TSystemData::GetTableName() const { return Header("TableName"); }
bool TSystemData::IsLived() const { return DefinitionFlag(DefinitionChild(FDoc, 0), "Lived"); }
// A header without an ImageIndex raises the conversion error; there is no default image.
int TSystemData::GetImageIndex() const { return DefinitionInteger(DefinitionChild(FDoc, 0), "ImageIndex"); }

QString TSystemData::GetCaption(int i) const { return FieldText(i, "Caption"); }
int TSystemData::GetWidth(int i) const { return DefinitionInteger(DefinitionChild(FDoc, i + 1), "Width"); }
bool TSystemData::IsPassword(int i) const { return DefinitionFlag(DefinitionChild(FDoc, i + 1), "Password"); }
bool TSystemData::IsRequired(int i) const { return DefinitionFlag(DefinitionChild(FDoc, i + 1), "Required"); }
QString TSystemData::GetPickList(int i) const { return FieldText(i, "PickList"); }
QString TSystemData::GetCombineList(int i) const { return FieldText(i, "CombineList"); }
QString TSystemData::GetListSQL(int i) const { return FieldText(i, "ListSQL"); }
QString TSystemData::GetListSwapSQL(int i) const { return FieldText(i, "ListSwapSQL"); }
QString TSystemData::GetListCombineSQL(int i) const { return FieldText(i, "ListCombineSQL"); }

QVariant TSystemData::GetDefaultValue(int i) const
{
    // The value stays text whatever the field's type. "0" gives a valid variant, while an empty
    // text gives an invalid one, by which EditSystemRecord knows to leave the field alone.
    const QString text = FieldText(i, "DefaultValue");
    return text.isEmpty() ? QVariant() : QVariant(text);
}
