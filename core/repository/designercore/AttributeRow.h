#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <pugixml.hpp>

// AttributeRowFlags: what the schema says about one attribute row of the designer,
// fixed when the row is built and read by validation and by the ellipsis button.
enum TAttributeRowFlag : int {
    RowRequired = 1 << 0,
    RowListOnly = 1 << 2,
    RowHasList = 1 << 3,
    RowExpression = 1 << 9,
    RowInteger = 1 << 10,
    RowColor = 1 << 15,
    RowRepositoryFile = 1 << 16,
    RowRepositoryFolder = 1 << 17,
    RowDateTime = 1 << 18,
    RowTaskParams = 1 << 19,
    RowDatabaseNames = 1 << 20,
};

enum class TEditStyle { Simple, Ellipsis, PickList };

struct TPickItem {
    QString Text;
    int Code = 0;
    bool operator==(const TPickItem&) const = default;
};
using TPickList = QList<TPickItem>;

// One row of the attribute grid: the attribute's name, its text (the display text
// for a list-only row), its flags, editing style and pick list.
struct TAttributeRow {
    QString Key;
    QString Value;
    int Flags = 0;
    TEditStyle Style = TEditStyle::Simple;
    TPickList PickList;
    bool Has(TAttributeRowFlag flag) const { return (Flags & flag) != 0; }
    bool InPickList(const QString& text) const;
};

// Between a list-only row's stored code and its display text: toDisplay gives the
// text of the item carrying a whole-number value as code, otherwise the code of the
// item whose text is the value; anything else comes back unchanged.
QString SwapValue(const TPickList& list, const QString& value, bool toDisplay);

// What validation needs to know besides the row.
struct TValidationPlace {
    QString DocumentKind;            // ".FRM", ...
    pugi::xml_node Element;          // the element the row belongs to
    pugi::xml_node DocumentElement;  // for the duplicate check of form names
};

// The message of the first rule the value breaks, a later failing rule replacing an
// earlier one (so an empty Boolean reports the list rule); empty when it is valid.
QString ValidateRow(const TAttributeRow& row, const QString& value, const TValidationPlace& place);

bool IsFormKind(const QString& documentKind);
