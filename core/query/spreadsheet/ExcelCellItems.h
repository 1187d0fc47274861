#pragma once
#include "platform/xlsx/XlsxValue.h"

#include <QString>
#include <optional>

class TDataSet;
class TQueryMacroList;
class TXlsxTemplate;
struct TQueryHeader;

namespace pugi {
class xml_node;
}

// A literal of a cell item as a cell takes it: a number when the text reads back
// unchanged as one, else text (so "007" stays text).
TXlsxValue LiteralValue(const QString& text);

// The value a cell item names: a literal in single quotes (a doubled quote inside
// standing for one) with the run's macros expanded, or a field of a record
// ("field" or "field.record", the field by position from 0 or by name, the record
// from 1; past the last record the last one).
TXlsxValue CellItemValue(const TQueryMacroList& macros, TDataSet* data, const QString& source);

// Where the result table of a workbook output goes: a sheet and its 0-based top
// left cell.
struct TExcelTablePlace {
    int Sheet = 0;
    int Row = 0;
    int Col = 0;
};

// Fills a template for a query's workbook output (the element "Excel文件" under
// root): selects the sheet 工作簿 names, writes each cell item (a target "sheet.range"
// selects that sheet first) and tells where the result table goes; nothing when
// cell items and a negative start ask for the single cells alone.
std::optional<TExcelTablePlace> WriteExcelCellItems(TXlsxTemplate& book, const TQueryHeader& header,
                                                    const pugi::xml_node& root, const TQueryMacroList& macros,
                                                    TDataSet* data);
