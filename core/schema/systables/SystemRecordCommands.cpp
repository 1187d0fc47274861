#include "core/schema/systables/SystemRecordCommands.h"
#include "core/common/db/CloseDataSets.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/WriteTransaction.h"
#include "platform/base/Exception.h"
#include "core/schema/systables/SystemData.h"
#include "core/schema/systables/UserAccounts.h"
#include <memory>
#include <optional>
#include <pugixml.hpp>

namespace {

// Puts the record back as the editor filled it, in the editing state, also after a
// write that went through before a later step failed, so that a password left
// empty is not taken for one typed when written again. When that write was undone
// with its transaction, the dataset still shows it: the record is taken again from
// the table by its key.
void RestoreFilled(TDataSet* dataset, const QVariantList& filled, const TBookmark* key, bool undone)
{
    try {
        if (dataset->State() != dsEdit && dataset->State() != dsInsert) {
            if (undone && !(key && LocateSystemRow(dataset, *key)))
                return;
            dataset->Edit();
        }
        for (int i = 0; i < dataset->FieldCount(); ++i)
            dataset->Fields(i)->SetValue(filled.at(i));
    } catch (const std::exception&) {
        // The record is gone meanwhile: the error of the write says more.
    }
}

// Writes the record the editor filled in: names checked, passwords as hashes, and a
// user renamed also in the groups' member lists, in the same transaction. A write
// refused leaves the record as the editor filled it, so that it can be corrected
// and written again.
void PostSystemRecord(TDataSet* dataset, const TSystemData& data, const QVariantList& storedPasswords,
                      const TBookmark* key, const QString& oldUser)
{
    const QString table = data.GetTableName();
    CheckUserTableNames(table, dataset);
    const QString newUser = UserNameOf(table, dataset);
    const bool renamed = !oldUser.isEmpty() && newUser != oldUser;
    QVariantList filled;
    for (int i = 0; i < dataset->FieldCount(); ++i)
        filled << dataset->Fields(i)->Value();
    std::optional<TWriteTransaction> write;
    try {
        StoreTypedPasswords(dataset, data, storedPasswords);
        if (renamed)
            write.emplace(dataset->Connection(), table);
        // The user's row before the lists: where the two cannot be one transaction,
        // lists naming the new name before the row has it would, when the row is
        // refused (a name taken), name another user.
        dataset->Post();
        if (renamed)
            RenameGroupMember(dataset->Connection(), oldUser, newUser);
        if (write)
            write->Commit();
    } catch (...) {
        const bool undone = write && write->Held();
        write.reset();
        RestoreFilled(dataset, filled, key, undone);
        throw;
    }
}

}  // namespace

std::optional<TSystemEdit> EditSystemRecord(const QString& databaseName, const QString& fileName,
                                            const TBookmark* key, const QString& captionSuffix)
{
    TQuery choices;
    choices.SetDatabaseName(databaseName);
    pugi::xml_document doc;
    const TSystemData data(&doc, databaseName, fileName);
    std::unique_ptr<TDataSet> dataset(data.OpenDataSet());
    const QList<TColumnEditRule> rules = SystemColumnRules(dataset.get(), data, &choices);
    QString oldUser;
    if (key) {
        // Never fall back on another record: with duplicate texts it would be the wrong one.
        if (!LocateSystemRow(dataset.get(), *key))
            throw Exception(QStringLiteral("要编辑的记录已不存在, 请刷新后再试."));
        oldUser = UserNameOf(data.GetTableName(), dataset.get());
    } else {
        dataset->Append();
    }
    const QVariantList stored = TakePasswords(dataset.get(), data);
    if (!key) {
        // A default password is hashed like a typed one.
        for (int i = 0; i < dataset->FieldCount(); ++i)
            if (const QVariant value = data.GetDefaultValue(i); value.isValid())
                dataset->Fields(i)->SetAsString(value.toString());
    }
    const bool ok = EditItemProperties(dataset.get(), rules, captionSuffix,
                                       [&] { PostSystemRecord(dataset.get(), data, stored, key, oldUser); });
    if (!ok) {
        if (dataset->State() == dsEdit || dataset->State() == dsInsert)
            dataset->Cancel();
        return std::nullopt;
    }
    if (dataset->State() == dsEdit || dataset->State() == dsInsert)
        PostSystemRecord(dataset.get(), data, stored, key, oldUser);
    return TSystemEdit{SystemRowOfRecord(dataset.get(), data), data.GetImageIndex()};
}

int DeleteSystemRecords(const QString& databaseName, const QString& fileName, const QList<TBookmark>& keys,
                        const std::function<void(int, bool)>& done)
{
    pugi::xml_document doc;
    const TSystemData data(&doc, databaseName, fileName);
    const QString table = data.GetTableName();
    std::unique_ptr<TDataSet> dataset(data.OpenDataSet());
    int deleted = 0;
    for (int k = 0; k < keys.size(); ++k) {
        const bool found = LocateSystemRow(dataset.get(), keys.at(k));
        if (found) {
            // The member lists go first: where the two cannot be one transaction (a
            // folder of table files), a failure in between leaves the user without
            // groups rather than groups naming a user who is gone, whose rights a
            // new user of that name would take over.
            const QString user = UserNameOf(table, dataset.get());
            std::optional<TWriteTransaction> write;
            if (!user.isEmpty()) {
                write.emplace(dataset->Connection(), table);
                RenameGroupMember(dataset->Connection(), user, QString());
            }
            dataset->Delete();
            if (write)
                write->Commit();
            ++deleted;
        }
        if (done)
            done(k, found);
    }
    PostIfEditing(dataset.get());
    return deleted;
}
