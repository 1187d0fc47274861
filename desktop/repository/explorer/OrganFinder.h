#pragma once
#include "desktop/shell/MDIChild.h"

class QAction;
class QMenu;
class QTreeWidgetItem;
class TFmCustomView;
class TListView;

// The documents and folders of one database whose names match a find text, below a
// disk or folder or in the whole repository, filled once by the explorer's find
// command. From it the user opens an explorer at a found item, or cuts or copies
// found items for an explorer to paste.
class TFmOrganFinder : public TFmMDIChild {
    Q_OBJECT
public:
    explicit TFmOrganFinder(QWidget* parent = nullptr);

    TFmCustomView* FmCustomView1 = nullptr;
    TListView* ListView = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction *GotoFolderMenu = nullptr, *N2 = nullptr, *C1 = nullptr, *C2 = nullptr;

    // Lists what matches below the disk or folder of rootPath (a repository path; the
    // database's name alone searches all of it). The find text's pieces (split at
    // ";") match anywhere in a name, or as a whole with "*" and "?"; with matchWhole
    // the text is one whole name. Names match with Latin letters in any case.
    void FindDocuments(const QString& databaseName, const QString& rootPath, bool matchWhole, const QString& findText);
    // A row's full repository path: the folder it lies in, "\" and its name.
    QString RowPath(const QTreeWidgetItem* row) const;
    bool IsFolderRow(const QTreeWidgetItem* row) const;

    Q_INVOKABLE void FormCreate();
    void PopupMenu1Popup();
    void GotoFolderMenuClick();
    void CopyMethod();
    bool GetCopyMethodEnabled();
    void CutMethod();
    bool GetCutMethodEnabled();

private:
    void CopyToClipboard(bool cut);
};
