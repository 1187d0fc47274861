#pragma once
#include "platform/data/Query.h"
#include <QString>
#include <QVariant>

// One statement on the session table of an alias with typed parameters: what the
// session store and the other rows the hosts share there run.
class TSessionStatement {
public:
    TSessionStatement(const QString& alias, const QString& sql)
    {
        FQuery.SetDatabaseName(alias);
        FQuery.SetSQL(sql);
    }
    TSessionStatement& Bind(const QString& name, TFieldType type, const QVariant& value)
    {
        TParam& param = FQuery.ParamByName(name);
        param.DataType = type;
        param.Value = value;
        return *this;
    }
    TSessionStatement& Hash(const QString& name, const QString& hash) { return Bind(name, ftString, hash); }
    TSessionStatement& Number(const QString& name, qint64 value) { return Bind(name, ftLargeint, value); }
    int Exec() { return FQuery.ExecSQL(); }
    TQuery& Open()
    {
        FQuery.Open();
        return FQuery;
    }

private:
    TQuery FQuery;
};
