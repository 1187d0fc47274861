#include "platform/data/FieldDefs.h"

void TFieldDefs::Add(const QString& name, TFieldType type, int size, bool required)
{
    append(TFieldDef{name, type, size, required});
}

int TFieldDefs::IndexOf(const QString& name) const
{
    for (int i = 0; i < size(); ++i)
        if (at(i).Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const TFieldDef* TFieldDefs::Find(const QString& name) const
{
    const int i = IndexOf(name);
    return i < 0 ? nullptr : &at(i);
}

QStringList TIndexDef::FieldList() const
{
    QStringList out;
    for (const QString& f : Fields.split(u';', Qt::SkipEmptyParts))
        out << f.trimmed();
    return out;
}

void TIndexDefs::Add(const QString& name, const QString& fields, int options)
{
    append(TIndexDef{name, fields, options, {}});
}

const TIndexDef* TIndexDefs::Primary() const
{
    for (const TIndexDef& d : *this)
        if (d.Options & ixPrimary)
            return &d;
    return nullptr;
}

const TIndexDef* TIndexDefs::Find(const QString& name) const
{
    for (const TIndexDef& d : *this)
        if (d.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}
