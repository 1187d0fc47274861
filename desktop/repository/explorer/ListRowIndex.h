#pragma once
#include "core/repository/store/RepositoryId.h"

#include <QHash>
#include <QString>

class QTreeWidgetItem;

// The rows of an explorer's list by kind (folder or document) and identity, and by
// kind and name (Latin letters in any case), so that a change reported for one item
// finds its row at once in a long list: by identity first, by name only when no row
// has the identity. A folder and a document of one name are never taken for each
// other. Rows are forgotten before they change their name or identity or go, and
// remembered again afterwards.
class TListRowIndex {
public:
    void Clear();
    void Remember(QTreeWidgetItem* row, bool folder, const TRepositoryId& id);
    void Forget(QTreeWidgetItem* row);
    QTreeWidgetItem* Find(bool folder, const TRepositoryId& id, const QString& name = QString()) const;

private:
    struct TKeys {
        bool Folder = false;
        TRepositoryId Id;
        QString Name;
    };
    using TIdKey = QPair<bool, TRepositoryId>;
    using TNameKey = QPair<bool, QString>;
    QHash<QTreeWidgetItem*, TKeys> FKeys;
    QHash<TIdKey, QTreeWidgetItem*> FById;
    QHash<TNameKey, QTreeWidgetItem*> FByName;
};
