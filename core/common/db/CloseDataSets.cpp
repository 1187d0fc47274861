/*
 * Walks the object trees below the program's windows to close, reopen or refresh the datasets that
 * work on a given database or table, and settles open blob editors and pending edits. Closing and
 * reopening are two passes linked only by the Tag of each dataset, so the reopening pass has to
 * follow the closing one. The window provider and the editor list are shared by the whole process
 * and have no locking.
 */
#include "core/common/db/CloseDataSets.h"
#include "core/common/db/FieldMappings.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"
#include <QCoreApplication>

namespace {

// The function-local static is constructed on first use, so a provider can be installed even while
// other static objects are still being initialised.
std::function<QList<QObject*>()>& rootsProvider()
{
    static std::function<QList<QObject*>()> provider;
    return provider;
}

QList<TBlobEditor*>& blobEditors()
{
    static QList<TBlobEditor*> editors;
    return editors;
}

void closeOrReopen(TDataSet* dataset, bool reopen)
{
    if (!reopen) {
        if (dataset->Active()) {
            dataset->Close();
            // Set only after Close has returned, so a dataset whose closing throws carries no new
            // mark. One that was already closed is not marked and therefore stays closed later.
            dataset->Tag = 1;
        }
        return;
    }
    if (!dataset->Active() && dataset->Tag == 1) {
        // Cleared before the attempt: if Open fails, a later reopening pass does not try this
        // dataset again.
        dataset->Tag = 0;
        try {
            dataset->Open();
        } catch (...) {
        }
    }
}

}

void CloseDataSetsInTree(QObject* root, bool reopen, QStringList& scratch, bool sqlBased,
                         const QString& databaseName, const QString& tableName)
{
    const QString wanted = TableNamePart(tableName, sqlBased);
    const auto matches = [&](const QString& name) {
        return TableNamePart(name, sqlBased).compare(wanted, Qt::CaseInsensitive) == 0;
    };
    for (QObject* child : root->children()) {
        if (auto* query = qobject_cast<TQuery*>(child); query && query->DatabaseName() == databaseName) {
            GetFromTables(query->SQL(), scratch);
            if (std::any_of(scratch.cbegin(), scratch.cend(), matches))
                closeOrReopen(query, reopen);
        } else if (auto* table = qobject_cast<TTable*>(child);
                   table && table->DatabaseName() == databaseName && matches(table->TableName())) {
            closeOrReopen(table, reopen);
        }
        // Descends into every child, dataset or not, because datasets may sit at any depth. The
        // root itself is never tested.
        CloseDataSetsInTree(child, reopen, scratch, sqlBased, databaseName, tableName);
    }
}

namespace {

void RefreshInTree(QObject* root, const QString& databaseName, bool structureChanged)
{
    for (QObject* child : root->children()) {
        auto* dataset = qobject_cast<TDataSet*>(child);
        const QString name = qobject_cast<TQuery*>(child) ? static_cast<TQuery*>(child)->DatabaseName()
                           : qobject_cast<TTable*>(child) ? static_cast<TTable*>(child)->DatabaseName()
                                                           : QString();
        if (dataset && dataset->State() == dsBrowse && !name.isEmpty()
            && name.compare(databaseName, Qt::CaseInsensitive) == 0) {
            try {
                if (structureChanged) {
                    // Taken before Close, which gives up the current position; after Open the
                    // dataset would otherwise stand on its first record.
                    const TBookmark place = dataset->GetBookmark();
                    dataset->Close();
                    dataset->Open();
                    try {
                        dataset->GotoBookmark(place);
                    } catch (const Exception&) {
                        // The record is gone: the dataset stays on its first one.
                    }
                } else {
                    dataset->Refresh();
                }
            } catch (const Exception&) {
                // It shows what it showed (a client dataset with pending changes, a
                // table that is gone): the user sees the reason when working with it.
            }
        }
        RefreshInTree(child, databaseName, structureChanged);
    }
}

} // namespace

void RefreshDataSetsOnDatabase(const QString& databaseName, bool structureChanged)
{
    const QList<QObject*> roots = rootsProvider() ? rootsProvider()() : QList<QObject*>{QCoreApplication::instance()};
    for (QObject* root : roots) {
        // Skips null entries, such as the application object when none has been created yet.
        if (root)
            RefreshInTree(root, databaseName, structureChanged);
    }
}

void SetFormRootsProvider(std::function<QList<QObject*>()> provider)
{
    rootsProvider() = std::move(provider);
}

void CloseDataSetsOnTable(TTable* table, bool reopen)
{
    QStringList scratch;
    // An unknown database gives null and counts as not SQL-based, so table names are then compared
    // under that rule.
    const TDatabase* database = Session().FindDatabase(table->DatabaseName());
    const bool sqlBased = database && database->IsSQLBased();
    const QList<QObject*> roots = rootsProvider() ? rootsProvider()() : QList<QObject*>{QCoreApplication::instance()};
    for (QObject* root : roots) {
        if (root)
            CloseDataSetsInTree(root, reopen, scratch, sqlBased, table->DatabaseName(), table->TableName());
    }
}

void RegisterBlobEditor(TBlobEditor* editor)
{
    if (!blobEditors().contains(editor))
        blobEditors().append(editor);
}

void UnregisterBlobEditor(TBlobEditor* editor)
{
    blobEditors().removeAll(editor);
}

void CloseBlobEditors(TDataSet* dataset)
{
    if (!dataset || !dataset->Active())
        return;
    // Iterates over a copy, because closing an editor can make it unregister itself and change the
    // shared list during the loop.
    const QList<TBlobEditor*> editors = blobEditors();
    for (TBlobEditor* editor : editors) {
        if (editor->EditedDataSet() != dataset || !dataset->FindField(editor->EditedFieldName()))
            continue;
        // The text has to be written back while the editor is still bound to its field, hence
        // before Unbind.
        if (editor->IsTextEditor())
            editor->WriteBackToField();
        editor->Unbind();
        editor->CloseEditor();
    }
}

void PostIfEditing(TDataSet* dataset)
{
    if (!dataset || !dataset->Active() || !dataset->CanModify())
        return;
    // Posting comes first so that the row being edited is among the changes ApplyUpdates sends.
    if (dataset->State() == dsEdit || dataset->State() == dsInsert)
        dataset->Post();
    auto* client = qobject_cast<TCustomClientDataSet*>(dataset);
    if (!client || client->ChangeCount() == 0)
        return;
    // Rows whose write failed stay pending: they are reported, never taken as saved.
    const int failed = client->ApplyUpdates(-1);
    // The limit of -1 lets ApplyUpdates go on past errors, so the count covers all failing rows
    // and not just the first.
    if (failed > 0)
        throw Exception(QStringLiteral("有 %1 条记录没有保存到数据库,它们的修改仍未提交.\n%2").arg(failed).arg(client->FirstUpdateError()));
}
