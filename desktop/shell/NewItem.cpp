/*
 * Runs a modal list dialog whose result is the index of the selected row. Selection changes flow
 * into ListView1SelectItem, which keeps the OK button and the caption in step with the list, while
 * a double click accepts at once. ModalValues and TakeModalValues carry the same index out of and
 * into the dialog under the key "Index", with -1 for no selection.
 */
#include "desktop/shell/NewItem.h"
#include "desktop/shell/FormRegistry.h"
#include "desktop/common/ui/ListHelpers.h"
#include "desktop/common/ui/ListView.h"
#include "ui_NewItem.h"
#include "desktop/shell/Guarded.h"

#include <QHeaderView>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>

TFmNewItem::TFmNewItem(QWidget* parent) : TFmDialog(parent)
{
    setObjectName(QStringLiteral("FmNewItem"));
    setWindowTitle(QStringLiteral("新建项目"));
    Ui::TFmNewItem ui;
    ui.setupUi(ClientArea());
    ListView1 = ui.ListView1;
    ListView1->header()->resizeSection(0, 100);
    ListView1->header()->setStretchLastSection(true);
    ListView1->header()->setSectionsClickable(false);
    static const QStyle::StandardPixmap icons[] = {
        QStyle::SP_FileDialogContentsView, QStyle::SP_FileDialogListView, QStyle::SP_FileDialogDetailedView,
        QStyle::SP_FileDialogInfoView, QStyle::SP_DriveHDIcon, QStyle::SP_ComputerIcon, QStyle::SP_DriveNetIcon};
    // Bounded by both the rows and the seven icons, so a row added without an icon simply stays
    // plain.
    for (int i = 0; i < ListView1->topLevelItemCount() && i < int(std::size(icons)); ++i)
        ListView1->topLevelItem(i)->setIcon(0, style()->standardIcon(icons[i]));
    HelpBtn->setText(QStringLiteral("查看示例"));
    // Drops connections already made from the button to this dialog, so that a click runs just the
    // handler connected below.
    HelpBtn->disconnect(this);
    connect(HelpBtn, &QPushButton::clicked, this, Guarded([this] { HelpBtnClick(); }));
    connect(ListView1, &QTreeWidget::itemSelectionChanged, this, &TFmNewItem::ListView1SelectItem);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, Guarded([this] { ListView1DblClick(); }));
    resize(470, 270);
    OkBtn->setFocus();
    // Called by hand because the signal comes only with a change; OK and the caption must be right
    // before the first one.
    ListView1SelectItem();
    RunCreateHandler();
}

void TFmNewItem::SelectItem(int index)
{
    // An index out of range, -1 included, yields a null item and leaves the selection as it was.
    if (QTreeWidgetItem* item = ListView1->topLevelItem(index)) {
        ListView1->setCurrentItem(item);
        item->setSelected(true);
    }
    OkBtn->setFocus();
}

int TFmNewItem::SelectedIndex() const
{
    const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
    return selected.isEmpty() ? -1 : ListView1->indexOfTopLevelItem(selected.first());
}

void TFmNewItem::ListView1SelectItem()
{
    const int index = SelectedIndex();
    OkBtn->setEnabled(index >= 0);
    setWindowTitle(QStringLiteral("新建项目"));
    if (index >= 0)
        SetCaptionSuffix(this, ListView1->topLevelItem(index)->text(0));
}

void TFmNewItem::ListView1DblClick()
{
    if (SelectedIndex() >= 0)
        accept();
}

void TFmNewItem::HelpBtnClick()
{
    // The examples open in a repository explorer; the dialog closes without a choice.
    QWidget* explorer = FindFormClass(QStringLiteral("TFmOrganEditor"))();
    // Invoked by name, so this code needs no explorer type; GotoPath must stay invokable with
    // exactly these argument types.
    QMetaObject::invokeMethod(explorer, "GotoPath", Q_ARG(QString, QStringLiteral("示例\\虚拟磁盘(C)")), Q_ARG(bool, true));
    if (QWidget* view = explorer->findChild<QWidget*>(QStringLiteral("FmCustomView1"))) {
        view->hide();
        view->show();
    }
    explorer->show();
    reject();
}

QVariantMap TFmNewItem::ModalValues() const
{
    return {{QStringLiteral("Index"), SelectedIndex()}};
}

void TFmNewItem::TakeModalValues(const QVariantMap& values)
{
    if (values.contains(QStringLiteral("Index"))) {
        // Cleared first because SelectItem ignores -1: a stored -1 then ends with no row selected
        // instead of keeping the old one.
        ListView1->clearSelection();
        SelectItem(values.value(QStringLiteral("Index")).toInt());
    }
}
