#pragma once
#include "web/framework/WorkerQuery.h"
#include "platform/data/Query.h"
#include <QString>
#include <QVariant>
#include <optional>

// One statement on the session table of an alias with typed parameters: what the
// session store and the other rows the hosts share there run. A statement every
// request runs names a purpose: it runs on the worker's kept query, prepared once.
class TSessionStatement {
public:
    TSessionStatement(const QString& alias, const QString& sql) : FQuery(&FOwn.emplace()) { Set(alias, sql); }
    TSessionStatement(const QString& alias, const QString& sql, const QString& purpose)
        : FQuery(&*FKept.emplace(purpose))
    {
        Set(alias, sql);
    }
    TSessionStatement& Bind(const QString& name, TFieldType type, const QVariant& value)
    {
        TParam& param = FQuery->ParamByName(name);
        param.DataType = type;
        param.Value = value;
        return *this;
    }
    TSessionStatement& Hash(const QString& name, const QString& hash) { return Bind(name, ftString, hash); }
    TSessionStatement& Number(const QString& name, qint64 value) { return Bind(name, ftLargeint, value); }
    int Exec() { return FQuery->ExecSQL(); }
    TQuery& Open()
    {
        FQuery->Open();
        return *FQuery;
    }

private:
    void Set(const QString& alias, const QString& sql)
    {
        FQuery->SetDatabaseName(alias);
        FQuery->SetSQL(sql);
    }
    std::optional<TQuery> FOwn;
    std::optional<TWorkerQuery> FKept;
    TQuery* FQuery;
};
