/*
 * Joins a name and a value at a colon and splits them again at the first one, so a value may hold
 * colons.
 */
#include "core/common/ParamList.h"

void TParamList::Add(const QString& name, const QString& value, int fieldType)
{
    append({name + QLatin1Char(':') + value, fieldType});
}

QString TParamList::NameOf(const QString& itemText)
{
    const qsizetype colon = itemText.indexOf(QLatin1Char(':'));
    return colon < 0 ? QString() : itemText.left(colon);
}

QString TParamList::ValueOf(const QString& itemText)
{
    const qsizetype colon = itemText.indexOf(QLatin1Char(':'));
    // For "T:10:30" the colon is at 1, which gives "10:30".
    return colon < 0 ? itemText : itemText.mid(colon + 1);
}

qsizetype TParamList::IndexOfName(const QString& name) const
{
    for (qsizetype i = 0; i < size(); ++i)
        if (Name(i) == name)
            return i;
    return -1;
}
