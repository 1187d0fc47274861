#include "desktop/repository/explorer/OrganListModel.h"

#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QTest>

// The explorer's list of a folder: the orders of its columns over the rows as read,
// and rows found and changed by their identity while other rows move around them.
class TstOrganListModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sortOrders_data();
    void sortOrders();
    void selectionFollowsItsRowsThroughSorts();
    void rowsAreUpdatedByIdentity();

private:
    std::unique_ptr<TOrganListModel> Model;
};

namespace {

TRepositoryId Stamp(int date, int seconds)
{
    return {date, seconds * 1000};
}

// Two folders and five documents with names in Latin letters of both cases and in
// Chinese (GBK: 啊 before 阿 before 中), sizes that round to equal kilobytes, and
// types of their own (no desktop type names them).
QList<TOrganRow> Fixture()
{
    return {
        {TOrganRow::Document, Stamp(740000, 50), QStringLiteral("b.k2x"), 100},
        {TOrganRow::Folder, Stamp(740002, 10), QStringLiteral("阿"), 0},
        {TOrganRow::Document, Stamp(740001, 5), QStringLiteral("A.k1x"), 2048},
        {TOrganRow::Document, Stamp(739999, 1), QStringLiteral("中文.k3x"), 0},
        {TOrganRow::Folder, Stamp(740002, 9), QStringLiteral("Zeta"), 0},
        {TOrganRow::Document, Stamp(740000, 40), QStringLiteral("啊.k1x"), 5000},
        {TOrganRow::Document, Stamp(740000, 60), QStringLiteral("c.k2x"), 1023},
    };
}

QStringList Names(const TOrganListModel& model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.Row(row).Name;
    return names;
}

std::unique_ptr<TOrganListModel> MakeModel()
{
    auto model = std::make_unique<TOrganListModel>([](const TOrganRow& row) { return int(row.Kind); },
                                                   [](int, bool) { return QIcon(); });
    model->Reset(Fixture());
    return model;
}

} // namespace

void TstOrganListModel::sortOrders_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QStringList>("names");
    // Every order starts from the list as listed: by name.
    const auto row = [](const char* name, int column, bool descending, const QString& names) {
        QTest::newRow(name) << column << descending << names.split(QLatin1Char(' '));
    };
    row("name", ColName, false, QStringLiteral("Zeta 阿 A.k1x b.k2x c.k2x 啊.k1x 中文.k3x"));
    row("name descending", ColName, true, QStringLiteral("中文.k3x 啊.k1x c.k2x b.k2x A.k1x 阿 Zeta"));
    // Kilobytes as shown: folders (no size) first, 100 and 1023 bytes both "1 KB" and
    // kept in their order.
    row("size", ColSize, false, QStringLiteral("Zeta 阿 中文.k3x b.k2x c.k2x A.k1x 啊.k1x"));
    row("size descending", ColSize, true, QStringLiteral("啊.k1x A.k1x b.k2x c.k2x 中文.k3x Zeta 阿"));
    row("type", ColType, false, QStringLiteral("Zeta 阿 A.k1x 啊.k1x b.k2x c.k2x 中文.k3x"));
    // Whole seconds: folders first though they are the newest.
    row("time", ColTime, false, QStringLiteral("Zeta 阿 中文.k3x 啊.k1x b.k2x c.k2x A.k1x"));
    row("time descending", ColTime, true, QStringLiteral("A.k1x c.k2x b.k2x 啊.k1x 中文.k3x 阿 Zeta"));
}

void TstOrganListModel::sortOrders()
{
    QFETCH(int, column);
    QFETCH(bool, descending);
    QFETCH(QStringList, names);
    Model = MakeModel();
    Model->sort(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    QCOMPARE(Names(*Model), names);
    // A row added later goes to its place in the same order.
    Model->Add({TOrganRow::Document, Stamp(740000, 45), QStringLiteral("bb.k2x"), 1500});
    QStringList sorted = Names(*Model);
    Model->sort(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    QCOMPARE(sorted, Names(*Model));
}

void TstOrganListModel::selectionFollowsItsRowsThroughSorts()
{
    Model = MakeModel();
    QItemSelectionModel selection(Model.get());
    const int b = Model->Find(false, {}, QStringLiteral("b.k2x"));
    const int zeta = Model->Find(true, {}, QStringLiteral("zeta"));
    selection.select(Model->index(b, ColName), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection.select(Model->index(zeta, ColName), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection.setCurrentIndex(Model->index(b, ColName), QItemSelectionModel::NoUpdate);
    Model->SetCutMarks({b});
    for (int column : {ColSize, ColTime, ColName}) {
        Model->sort(column, Qt::DescendingOrder);
        QStringList selected;
        for (const QModelIndex& index : selection.selectedRows())
            selected << Model->Row(index.row()).Name;
        selected.sort();
        QCOMPARE(selected, (QStringList{QStringLiteral("Zeta"), QStringLiteral("b.k2x")}));
        QCOMPARE(Model->Row(selection.currentIndex().row()).Name, QStringLiteral("b.k2x"));
        QVERIFY(Model->IsCutMarked(Model->Find(false, {}, QStringLiteral("b.k2x"))));
    }
    // While sorting is held (a new row's name being typed), rows stay where they are.
    Model->HoldSorting(true);
    const int added = Model->Add({TOrganRow::Document, Stamp(740003, 1), QStringLiteral("a.k1x"), 0});
    QCOMPARE(added, Model->rowCount() - 1);
    Model->sort(ColName, Qt::AscendingOrder);
    TOrganRow renamed = Model->Row(added);
    renamed.Name = QStringLiteral("新建.k1x");
    Model->Change(added, renamed);
    QCOMPARE(Model->Row(Model->rowCount() - 1).Name, QStringLiteral("新建.k1x"));
    Model->HoldSorting(false);
    QCOMPARE(Names(*Model).mid(0, 3), (QStringList{QStringLiteral("Zeta"), QStringLiteral("阿"), QStringLiteral("A.k1x")}));
    QCOMPARE(Names(*Model).last(), QStringLiteral("中文.k3x"));
}

void TstOrganListModel::rowsAreUpdatedByIdentity()
{
    Model = MakeModel();
    // A folder and a document of one name are never taken for each other.
    Model->Add({TOrganRow::Document, Stamp(740005, 1), QStringLiteral("阿"), 10});
    const TRepositoryId a = Stamp(740001, 5);
    QCOMPARE(Model->Row(Model->Find(true, {}, QStringLiteral("阿"))).Kind, TOrganRow::Folder);
    QCOMPARE(Model->Row(Model->Find(false, {}, QStringLiteral("阿"))).Kind, TOrganRow::Document);

    // Another program renamed A.k1x to "zz.k1x" and then stored a new "A.k1x": the
    // report of the rename finds the listed row by its identity though its name is
    // the one the new document now has; the new document gets a row of its own.
    QPersistentModelIndex renamed = Model->index(Model->Find(false, a), ColName);
    const int row = Model->Find(false, a, QStringLiteral("zz.k1x"));
    QCOMPARE(Model->Row(row).Name, QStringLiteral("A.k1x"));
    TOrganRow values = Model->Row(row);
    values.Name = QStringLiteral("zz.k1x");
    Model->Change(row, values);
    QCOMPARE(renamed.row(), Model->Find(false, a));
    QCOMPARE(Model->data(renamed, Qt::DisplayRole).toString(), QStringLiteral("zz.k1x"));
    QCOMPARE(Model->Find(false, {}, QStringLiteral("a.K1X")), -1);
    QCOMPARE(Model->Find(false, {}, QStringLiteral("ZZ.k1x")), renamed.row());
    const TRepositoryId stored = Stamp(740009, 1);
    QCOMPARE(Model->Find(false, stored, QStringLiteral("A.k1x")), -1);
    Model->Add({TOrganRow::Document, stored, QStringLiteral("A.k1x"), 1});
    QCOMPARE(Names(*Model).count(QStringLiteral("A.k1x")), 1);
    QCOMPARE(Names(*Model).count(QStringLiteral("zz.k1x")), 1);

    // A store over a listed document gives it a new identity: the old one finds nothing.
    const int restored = Model->Find(false, stored);
    values = Model->Row(restored);
    values.Id = Stamp(740010, 1);
    values.Size = 4096;
    Model->Change(restored, values);
    QCOMPARE(Model->Find(false, stored), -1);
    QCOMPARE(Model->Text(Model->Find(false, values.Id), ColSize), QStringLiteral("4 KB"));

    // Removing rows renumbers the others: each identity still finds its own row.
    const int before = Model->rowCount();
    Model->Remove(Model->Find(true, {}, QStringLiteral("Zeta")));
    Model->Remove(Model->Find(false, values.Id));
    QCOMPARE(Model->rowCount(), before - 2);
    QCOMPARE(Model->Find(false, values.Id), -1);
    QCOMPARE(Model->Row(Model->Find(false, a)).Name, QStringLiteral("zz.k1x"));
    QCOMPARE(Model->Row(Model->Find(false, Stamp(739999, 1))).Name, QStringLiteral("中文.k3x"));
}

QTEST_MAIN(TstOrganListModel)
#include "tst_organlistmodel.moc"
