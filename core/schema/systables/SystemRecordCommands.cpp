#include "core/schema/systables/SystemRecordCommands.h"
#include "core/common/db/CloseDataSets.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/base/Exception.h"
#include "core/schema/systables/SystemData.h"
#include <memory>
#include <pugixml.hpp>

std::optional<TSystemEdit> EditSystemRecord(const QString& databaseName, const QString& fileName,
                                            const TBookmark* key, const QString& captionSuffix)
{
    TQuery choices;
    choices.SetDatabaseName(databaseName);
    pugi::xml_document doc;
    const TSystemData data(&doc, databaseName, fileName);
    std::unique_ptr<TDataSet> dataset(data.OpenDataSet());
    const QList<TColumnEditRule> rules = SystemColumnRules(dataset.get(), data, &choices);
    QStringList before;
    if (key) {
        // Never fall back on another record: with duplicate texts it would be the wrong one.
        if (!LocateSystemRow(dataset.get(), *key))
            throw Exception(QStringLiteral("要编辑的记录已不存在, 请刷新后再试."));
        before = PasswordValues(dataset.get(), data);
    } else {
        dataset->Append();
        // A default password is hashed like a typed one.
        before = PasswordValues(dataset.get(), data);
        for (int i = 0; i < dataset->FieldCount(); ++i)
            if (const QVariant value = data.GetDefaultValue(i); value.isValid())
                dataset->Fields(i)->SetAsString(value.toString());
    }
    dataset->BeforePost = [&data, &before](TDataSet* d) { HashTypedPasswords(d, data, before); };
    const bool ok = EditItemProperties(dataset.get(), rules, captionSuffix);
    if (!ok) {
        if (dataset->State() == dsEdit || dataset->State() == dsInsert)
            dataset->Cancel();
        return std::nullopt;
    }
    PostIfEditing(dataset.get());
    return TSystemEdit{SystemRowOfRecord(dataset.get(), data), data.GetImageIndex()};
}

int DeleteSystemRecords(const QString& databaseName, const QString& fileName, const QList<TBookmark>& keys,
                        const std::function<void(int, bool)>& done)
{
    pugi::xml_document doc;
    const TSystemData data(&doc, databaseName, fileName);
    std::unique_ptr<TDataSet> dataset(data.OpenDataSet());
    int deleted = 0;
    for (int k = 0; k < keys.size(); ++k) {
        const bool found = LocateSystemRow(dataset.get(), keys.at(k));
        if (found) {
            dataset->Delete();
            ++deleted;
        }
        if (done)
            done(k, found);
    }
    PostIfEditing(dataset.get());
    return deleted;
}
