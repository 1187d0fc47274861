/*
 * Keeps parameters and macros in order, each entry one text of name, colon and value with its type
 * and origin. Append does not look for duplicates, while Store finds an existing entry through
 * IndexOfKey and replaces it.
 */
#include "core/query/QueryMacroList.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/data/EngineDialect.h"
#include "platform/data/Field.h"

void TQueryMacroList::Append(const QString& name, const QString& value, int type, TMacroOrigin origin, bool null)
{
    FEntries.append({name + QLatin1Char(':') + value, type, origin, null});
}

void TQueryMacroList::AppendField(const QString& prefix, TField* field)
{
    // A field without a data set or connection gets a name that is matched by exact case.
    const TCustomConnection* conn = field->DataSet() ? field->DataSet()->Connection() : nullptr;
    const bool anyCase = conn && conn->Dialect().FoldsUnquotedNames();
    FEntries.append({prefix + field->FieldName() + QLatin1Char(':') + field->AsString(), int(field->DataType()),
                     TMacroOrigin::Value, field->IsNull(), false, anyCase});
}

void TQueryMacroList::AssignItems(const TStringItems& items)
{
    FEntries.clear();
    for (const TStringItem& item : items)
        FEntries.append(
            {item.Text, item.Object, item.Sql ? TMacroOrigin::Author : TMacroOrigin::Value, false, item.Secret});
}

TStringItems TQueryMacroList::Items() const
{
    // Plain items carry no NULL mark or name flags, so these are lost on the way through Items and
    // AssignItems.
    TStringItems items;
    for (const TMacroEntry& e : FEntries)
        items.append({e.Text, e.Type, e.Secret, false, e.Origin == TMacroOrigin::Author});
    return items;
}

qsizetype TQueryMacroList::IndexOfKey(const QString& key) const
{
    for (qsizetype i = 0; i < FEntries.size(); ++i) {
        const QString& text = FEntries.at(i).Text;
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        // The key includes the colon: "a:" finds "a:1:2" but not "ab:1".
        if ((colon < 0 ? text : text.left(colon + 1)) == key)
            return i;
    }
    return -1;
}

void TQueryMacroList::Store(const QString& name, const QString& value, int type, TMacroOrigin origin, bool null)
{
    const qsizetype at = IndexOfKey(name + QLatin1Char(':'));
    if (at < 0) {
        Append(name, value, type, origin, null);
        return;
    }
    // The whole entry is replaced, so its secret and name flags return to their defaults while its
    // position stays.
    FEntries[at] = {name + QLatin1Char(':') + value, type, origin, null};
}
