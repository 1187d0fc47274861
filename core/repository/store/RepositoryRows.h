#pragma once
#include "core/repository/store/DocumentContent.h"
#include "core/repository/store/RepositoryId.h"
#include "platform/data/TableLock.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class QIODevice;
class TEngineDialect;
class TFindPatterns;
class TStoreStatements;

// A document as a folder list shows it.
struct TDocumentEntry {
    TRepositoryId Id;
    QString Name;
    qint64 Size = 0;
};
Q_DECLARE_METATYPE(TDocumentEntry)

// A document found by its name, with the folder that holds it.
struct TFoundDocument {
    TDocumentEntry Entry;
    TRepositoryId Folder;
};

// A whole QM__ORDER row: A1/A2 the identity, A3 the name, A4 the size, A5 the last
// run of a task, A6 the document number, A7/A8 the folder, A9 the content.
struct TDocumentRow {
    TRepositoryId Id;
    QString Name;
    qint64 Size = 0;
    QVariant LastRun;
    QVariant Number;
    TRepositoryId Folder;
    QByteArray Content;
};

// Raises "资源库正被其他用户频繁修改,请稍后再试." when other writers keep coming first.
[[noreturn]] void RaiseRepositoryBusy();

// The repository's two tables on one database, over the database's own route. Names
// travel as parameters, identities as numbers in the statement; names are matched
// with Latin letters in any case.
//
// A document's identity is the moment of its store (RepositoryId.h), the next one
// this process hands out; a row is written under it only where no row holds it
// (the primary key on A1 and A2 refuses a second one). An identity another program
// took between the choice and the write is chosen again, never reported.
class TRepositoryRows {
public:
    explicit TRepositoryRows(QString alias) : FAlias(std::move(alias)) {}
    const QString& Alias() const { return FAlias; }

    // Makes the index the folder lookups use, where the database allows it.
    void EnsureFolderIndex() const;

    // The stored folder tree text: nothing when there is no row or its text is null.
    struct TTreeRow {
        bool Exists = false;
        std::optional<QByteArray> Text;
    };
    TTreeRow ReadTree() const;
    // Writes the text only where the stored one is still `read` (compare and swap);
    // false when another writer came first.
    bool SwapTree(const TTreeRow& read, const QByteArray& text) const;

    QList<TDocumentEntry> List(const TRepositoryId& folder) const;
    // The documents of that name in the folder, the one of the same spelling first.
    QList<TDocumentEntry> Named(const TRepositoryId& folder, const QString& name) const;
    // The content of the document of that name (of the same spelling first), if
    // any, with the identity of the row it was read from: one statement.
    struct TNamedContent {
        TRepositoryId Id;
        QByteArray Content;
    };
    std::optional<TNamedContent> NamedContent(const TRepositoryId& folder, const QString& name) const;
    // The same content as bytes read in pieces as they are asked for: from a SQLite
    // file or from PostgreSQL by a reader of its own, one state of the database from
    // the name's look-up to the last byte; from other engines read whole first.
    // Null when there is none.
    std::unique_ptr<QIODevice> NamedContentStream(const TRepositoryId& folder, const QString& name) const;
    // Every row of the folder, content included, one at a time.
    void ForEachRow(const TRepositoryId& folder, const std::function<void(const TDocumentRow&)>& visit) const;
    // A document is found again by its identity, its folder and its name as they
    // were read: an identity is a moment of the clock, and another program whose
    // clock reading was taken before a pause can write a row of its own under an
    // identity that this document had and left (a store gives the document a new
    // one). By identity alone a step would reach that other row.
    std::optional<TDocumentRow> Row(const TRepositoryId& folder, const TDocumentEntry& document) const;
    // The row that holds the identity now, whatever its folder and name (a link that
    // names a document by its identity alone).
    std::optional<TDocumentRow> Row(const TRepositoryId& id) const;
    // The document number (A6) of a row: null when it has none, nothing when the row
    // is gone.
    std::optional<QVariant> Number(const TRepositoryId& folder, const TDocumentEntry& document) const;
    // Rows changed (0 when the row is gone); a null number clears it.
    int SetNumber(const TRepositoryId& folder, const TDocumentEntry& document, const QVariant& number) const;
    // Every document of the database whose name the find text asks for, in the order
    // the database gives them. The find text reaches the statement only as parameters.
    QList<TFoundDocument> Find(const TFindPatterns& patterns) const;
    int Count(const TRepositoryId& folder) const;
    qint64 TotalSize(const TRepositoryId& folder) const;

    // Writes the row (its Id left aside) under a fresh identity, which it gives.
    TRepositoryId Insert(const TDocumentRow& row) const;
    // The same with `content` in place of the row's: a large content goes into the
    // row in pieces, within the row's one write transaction, where the engine
    // allows it (TPiecedBytesWrite), else in one piece.
    TRepositoryId Insert(const TDocumentRow& row, TDocumentContent& content) const;
    // The document gets a fresh identity, size and content (name, A5, A6 and folder
    // stay): its new identity, or nothing when the row is gone or changed meanwhile.
    // The content travels as Insert's does. Unless `besideTwins`, nothing is written
    // while another row of the name is in the folder: such a row is a writer's that
    // added the name at once and will take one of them back, and it may even hold
    // this document's old identity again.
    std::optional<TRepositoryId> Replace(const TRepositoryId& folder, const TDocumentEntry& document,
                                         TDocumentContent& content, bool besideTwins) const;
    int Rename(const TRepositoryId& folder, const TDocumentEntry& document, const QString& name) const;
    int Delete(const TRepositoryId& folder, const TDocumentEntry& document) const;
    int DeleteFolder(const TRepositoryId& folder) const;
    // The documents of folder `from` go to folder `to`.
    void MoveRows(const QList<TDocumentEntry>& documents, const TRepositoryId& from, const TRepositoryId& to) const;

    // Held while rows are written into folders that the stored tree does not hold
    // yet (a copy, which adds its folders to the tree once their documents are in):
    // no program takes such rows for left-overs meanwhile (where the engine has no
    // lock of the program's own, none takes any).
    std::unique_ptr<TTableLock> HoldNewFolders() const;
    // Removes the documents that no disk or folder of the stored tree holds: what a
    // copy or a folder delete that died in the middle left behind. Only while no
    // program holds new folders (HoldNewFolders), else nothing; the number removed.
    // A copy still running elsewhere holds them, so its rows are never taken.
    int RemoveUnreachable() const;

private:
    bool IdTaken(const TRepositoryId& id) const;
    struct TPiecesOrWhole;
    std::optional<TNamedContent> NamedContentOnFile(TStoreStatements& prepared, const TRepositoryId& folder,
                                                    const QString& name) const;
    std::unique_ptr<QIODevice> NamedPiecesStream(const TRepositoryId& folder, const QString& name) const;
    // Runs the write with fresh identities until one is free; gives the one used.
    TRepositoryId WithFreshId(const std::function<void(const TRepositoryId&)>& write) const;
    // The dialect of the alias's engine, found once.
    const TEngineDialect& Dialect() const;
    QString TreeColumn() const;
    // The condition on the documents of a name (parameter 1) in a folder.
    QString NamedCondition(const TRepositoryId& folder) const;
    // The condition on one document as read (its name is parameter `nameParam`).
    static QString DocumentCondition(const TRepositoryId& folder, const TDocumentEntry& document, int nameParam);
    static QString NoTwinCondition(const TRepositoryId& folder, const TDocumentEntry& document, int nameParam);
    QString FAlias;
    mutable const TEngineDialect* FDialect = nullptr;
};
