/*
 * Builds a category's complete list in memory: the definition is loaded, its dataset opened, then
 * columns and rows are copied out, so the result outlives both.
 */
#include "core/schema/systables/SystemListing.h"
#include "platform/data/Field.h"
#include "core/schema/systables/SystemData.h"
#include <memory>
#include <pugixml.hpp>

TSystemListing ReadSystemListing(const QString& databaseName, const QString& fileName)
{
    pugi::xml_document doc;
    TSystemData data(&doc, databaseName, fileName);
    std::unique_ptr<TDataSet> dataset(data.OpenDataSet());
    TSystemListing listing;
    listing.ImageIndex = data.GetImageIndex();
    // OpenDataSet has already applied the definition's captions and widths to these fields.
    for (TField* field : dataset->FieldList())
        listing.Columns << TSystemColumn{field->DisplayLabel(), field->IsNumeric(), field->DisplayWidth()};
    for (dataset->First(); !dataset->Eof(); dataset->Next())
        listing.Rows << SystemRowOfRecord(dataset.get(), data);
    return listing;
}
