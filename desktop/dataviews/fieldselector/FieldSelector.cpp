/*
 * Shows a dialog that offers pieces of SQL text in a source list beside a list of chosen ones.
 * Changes of display mode, aggregate, label or selected table lead to RebuildList, which gathers
 * the controls' state and the open table's fields into a TFieldEntrySource and lets
 * BuildFieldEntries make the lines. Execute fills the dialog from a TFieldSelection, runs it and
 * writes the result back. Other code reaches it through the service object that
 * InstallFieldSelector registers.
 */
#include "desktop/dataviews/fieldselector/FieldSelector.h"
#include "core/common/UserUtil.h"
#include "core/common/db/FieldMappings.h"
#include "core/common/db/TableCreation.h"
#include "desktop/common/ui/ListHelpers.h"
#include "desktop/dataviews/fieldselector/FieldEntries.h"
#include "desktop/forms/dualbox/DualBox.h"
#include "core/forms/dualbox/DualList.h"
#include "desktop/forms/dualbox/DualListBox.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "desktop/schema/tree/DBTree.h"
#include "desktop/shell/Application.h"
#include "desktop/shell/Guarded.h"
#include "desktop/shell/dialogset/NeighbourDialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTreeWidget>
#include <memory>

namespace {

class TFieldSelectorService : public TFieldSelector {
public:
    bool SelectTableFields(TFieldSelection& selection, const QString& caption) override
    {
        return TFmFieldSelector::Execute(selection, caption);
    }
};

QStringList DisplayModeCaptions()
{
    // The position of a caption is its button's id and so the mode number that BuildFieldEntries
    // reads; the order must match on both sides.
    return {QStringLiteral("表名(&T)"),   QStringLiteral("列名(&L)"),   QStringLiteral("表名和列名(&B)"),
            QStringLiteral("表显示名(&D)"), QStringLiteral("列显示名(&F)"), QStringLiteral("表显示名和列显示名(&G)")};
}

// A titled group of radio buttons in columns, numbered from 0 in the group.
QGroupBox* RadioGroup(QWidget* parent, const QString& title, const QStringList& items, int columns, QButtonGroup*& buttons)
{
    auto* box = new QGroupBox(title, parent);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setVerticalSpacing(2);
    // The button group is handed back through the reference parameter. The box is its parent, so
    // it is freed together with the buttons.
    buttons = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], box);
        buttons->addButton(button, i);
        // Fills row by row: with 3 columns, item 4 goes to row 1, column 1.
        grid->addWidget(button, i / columns, i % columns);
    }
    return box;
}

// The texts of the table nodes under the selected node's database node. A database
// whose tables were never listed is expanded first, so that they are.
QStringList TableNodeTexts(const TFmDBTree& dbTree)
{
    // Climbs from any node to the topmost one, which stands for the database. With nothing
    // selected the list is empty.
    QTreeWidgetItem* node = dbTree.TreeView->currentItem();
    while (node && node->parent())
        node = node->parent();
    if (!node)
        return {};
    node->setExpanded(true);
    QStringList texts;
    for (int i = 0; i < node->childCount(); ++i)
        if (dbTree.IsTableNode(node->child(i)))
            texts << node->child(i)->text(0);
    return texts;
}

}  // namespace

TFmFieldSelector::TFmFieldSelector(QWidget* parent) : TFmDialog(parent)
{
    setObjectName(QStringLiteral("FmFieldSelector"));
    setWindowTitle(QStringLiteral("表字段选择器"));
    QWidget* client = ClientArea();
    RadioGroup1 = RadioGroup(client, QStringLiteral("显示方式"), DisplayModeCaptions(), 3, DisplayModes);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup2 = RadioGroup(client, QStringLiteral("聚集函数"), AggregateCaptions(), 6, Aggregates);
    RadioGroup2->setObjectName(QStringLiteral("RadioGroup2"));
    LabelCheck = new QCheckBox(QStringLiteral("加上标签(&Y)"), client);
    LabelCheck->setObjectName(QStringLiteral("LabelCheck"));
    auto* label3 = new QLabel(QStringLiteral("内容(&W):"), client);
    auto* bevel2 = new QFrame(client);
    bevel2->setFrameShape(QFrame::HLine);
    bevel2->setFrameShadow(QFrame::Sunken);
    FmDBTree1 = new TFmDBTree(client);
    FmDualBox1 = new TFmDualBox(client);
    label3->setBuddy(FmDBTree1->TreeView);
    // The tree's own menu acts on tables; here it only picks them.
    FmDBTree1->TreeView->setContextMenuPolicy(Qt::NoContextMenu);
    // The dialog is the table's parent and frees it, so the table stays available between
    // selections.
    Table = new TTable(this);

    auto* layout = new QGridLayout(client);
    layout->setContentsMargins(8, 6, 6, 3);
    layout->setHorizontalSpacing(4);
    layout->addWidget(RadioGroup1, 0, 0, 1, 3);
    auto* row2 = new QHBoxLayout;
    row2->addWidget(RadioGroup2, 1);
    row2->addWidget(LabelCheck);
    layout->addLayout(row2, 1, 0, 1, 3);
    auto* row3 = new QHBoxLayout;
    row3->addWidget(label3);
    row3->addWidget(bevel2, 1);
    layout->addLayout(row3, 2, 0, 1, 3);
    layout->addWidget(FmDBTree1, 3, 0);
    layout->addWidget(FmDualBox1, 3, 1, 1, 2);
    layout->setColumnStretch(0, 177);
    layout->setColumnStretch(1, 344);
    layout->setRowStretch(3, 1);
    setTabOrder(RadioGroup1, RadioGroup2);
    setTabOrder(RadioGroup2, FmDBTree1);
    setTabOrder(FmDBTree1, FmDualBox1);
    resize(535, 449 + 40);

    // idClicked comes from user clicks alone, not from setChecked. SetDisplayMode and SetAggregate
    // can therefore check a button without being called again, and must rebuild the list
    // themselves. The check box uses toggled, which fires for changes made in code too.
    connect(DisplayModes, &QButtonGroup::idClicked, this, Guarded([this](int id) { SetDisplayMode(id); }));
    connect(Aggregates, &QButtonGroup::idClicked, this, Guarded([this](int) { RebuildList(); }));
    connect(LabelCheck, &QCheckBox::toggled, this, Guarded([this](bool) { RebuildList(); }));
    RunCreateHandler();
}

TFmFieldSelector::~TFmFieldSelector()
{
    // Child widgets are destroyed after this body, so the tree still exists when its path is
    // saved.
    FmDBTree1->SaveLastPath();
}

void TFmFieldSelector::FormCreate()
{
    TFmBaseForm::FormCreate();
    FmDBTree1->SetupTree(false, false, [this](QTreeWidget*, QTreeWidgetItem*) { RunGuarded([this] { TreeChanged(); }); },
                         nullptr);
    // Follows SetupTree, so that the selection handler is there when the last path is selected
    // again.
    FmDBTree1->RestoreLastPath();
}

void TFmFieldSelector::SetDisplayMode(int mode)
{
    // An unchanged mode needs no rebuild. When Execute sets the mode the dialog already has, the
    // list is filled by the SetAggregate call that follows.
    if (mode == DisplayMode)
        return;
    DisplayMode = quint8(mode);
    // A mode without a button leaves the radio buttons alone. RebuildList then returns early for a
    // stored value above 5; -1, for instance, is stored as 255.
    if (QAbstractButton* button = DisplayModes->button(mode))
        button->setChecked(true);
    RadioGroup2->setEnabled(IsColumnMode(mode));
    LabelCheck->setEnabled(IsColumnMode(mode));
    RebuildList();
}

void TFmFieldSelector::SetAggregate(int aggregate)
{
    // An unknown number changes nothing and does not rebuild the list.
    if (QAbstractButton* button = Aggregates->button(aggregate)) {
        button->setChecked(true);
        RebuildList();
    }
}

void TFmFieldSelector::TreeChanged()
{
    // On a database node the table opened last stays open and the list stays as it is.
    if (!FmDBTree1->IsTableSelected())
        return;
    // The old table is closed before the database and the name change, so that the two are never
    // mixed on an open dataset.
    Table->Close();
    Table->SetDatabaseName(FmDBTree1->GetSelectedDatabaseName());
    Table->SetTableName(FmDBTree1->GetSelectedTableName());
    Table->Open();
    // Comes between opening and rebuilding: the fields exist only once the table is open, and
    // RebuildList reads their labels and visibility.
    ApplyFieldMappings(Table->DatabaseName(), Table, nullptr);
    RebuildList();
}

void TFmFieldSelector::RebuildList()
{
    const QString databaseName = FmDBTree1->GetSelectedDatabaseName();
    TDatabase* database = databaseName.isEmpty() ? nullptr : Session().FindDatabase(databaseName);
    // Each of these cases leaves the list untouched. checkedId is -1 while no aggregate is
    // checked, which is how the constructor leaves the group, so the rebuilds that Execute sets
    // off before SetAggregate do nothing.
    if (DisplayMode > 5 || Aggregates->checkedId() < 0 || !database || !database->Connected())
        return;
    // Modes 0 and 3 list the tables of a database, so any node under it will do; the other modes
    // need a selected table to take columns from.
    const bool tableMode = DisplayMode == 0 || DisplayMode == 3;
    if (!tableMode && !FmDBTree1->IsTableSelected())
        return;
    TFieldEntrySource source;
    source.Mode = DisplayMode;
    source.Aggregate = Aggregates->checkedId();
    source.Label = LabelCheck->isChecked();
    source.SqlBased = database->IsSQLBased();
    if (DisplayMode == 0)
        ListTables(databaseName, source.Tables);
    else if (DisplayMode == 3)
        source.TableNodes = TableNodeTexts(*FmDBTree1);
    else {
        source.TableName = FmDBTree1->GetSelectedTableName();
        if (QTreeWidgetItem* node = FmDBTree1->TreeView->currentItem())
            source.TableNode = node->text(0);
        // With the table closed, Columns stays empty and the source list is cleared instead of
        // keeping the fields of another table.
        if (Table->Active())
            for (int i = 0; i < Table->FieldCount(); ++i) {
                const TField* field = Table->Fields(i);
                source.Columns.append({field->FieldName(), field->DisplayLabel(), field->Visible});
            }
    }
    TStringItems entries;
    for (const QString& entry : BuildFieldEntries(source))
        entries.append({entry});
    // Entries already chosen are not offered a second time: with F1 and F2 built and F1 chosen,
    // the source list shows F2.
    RemoveListedItems(entries, FmDualBox1->Items(FmDualBox1->DstList), true);
    FmDualBox1->SetItems(FmDualBox1->SrcList, entries);
}

bool TFmFieldSelector::Execute(TFieldSelection& selection, const QString& caption)
{
    // The active window is the parent for placing the dialog, while the pointer frees it on
    // return, also when something raises. Deleting a child takes it off its parent, so it is not
    // freed twice.
    auto dialog = std::make_unique<TFmFieldSelector>(QApplication::activeWindow());
    dialog->LabelCheck->setChecked(selection.Label);
    dialog->SetDisplayMode(selection.DisplayMode);
    dialog->SetAggregate(selection.Aggregate);
    SetCaptionSuffix(dialog.get(), caption);
    TStringItems chosen;
    for (const QString& entry : std::as_const(selection.Chosen))
        chosen.append({entry});
    dialog->FmDualBox1->SetItems(dialog->FmDualBox1->DstList, chosen);
    const bool ok = dialog->ShowModal() == QDialog::Accepted;
    // The chosen entries change only on acceptance. The three settings below are written back
    // after a cancel too, so the next call can open with them.
    if (ok)
        selection.Chosen = TDualList::TextsOf(dialog->FmDualBox1->Items(dialog->FmDualBox1->DstList));
    selection.Label = dialog->LabelCheck->isChecked();
    selection.DisplayMode = dialog->DisplayMode;
    // Turns the -1 of an unchecked group into 0, which stands for no aggregate.
    selection.Aggregate = qMax(0, dialog->Aggregates->checkedId());
    return ok;
}

QVariantMap TFmFieldSelector::ModalValues() const
{
    // The keys are the ones TakeModalValues reads, apart from Available, which is the outcome of
    // the other settings and cannot be set.
    return {{QStringLiteral("Chosen"), TDualList::TextsOf(FmDualBox1->Items(FmDualBox1->DstList))},
            {QStringLiteral("Available"), TDualList::TextsOf(FmDualBox1->Items(FmDualBox1->SrcList))},
            {QStringLiteral("DisplayMode"), int(DisplayMode)},
            {QStringLiteral("Aggregate"), Aggregates->checkedId()},
            {QStringLiteral("Label"), LabelCheck->isChecked()}};
}

void TFmFieldSelector::TakeModalValues(const QVariantMap& values)
{
    // A missing key leaves its control as it is, so a partial map changes just what it names.
    if (values.contains(QStringLiteral("Label")))
        LabelCheck->setChecked(values.value(QStringLiteral("Label")).toBool());
    if (values.contains(QStringLiteral("DisplayMode")))
        SetDisplayMode(values.value(QStringLiteral("DisplayMode")).toInt());
    if (values.contains(QStringLiteral("Aggregate")))
        SetAggregate(values.value(QStringLiteral("Aggregate")).toInt());
    if (values.contains(QStringLiteral("Chosen"))) {
        TStringItems chosen;
        for (const QString& entry : values.value(QStringLiteral("Chosen")).toStringList())
            chosen.append({entry});
        FmDualBox1->SetItems(FmDualBox1->DstList, chosen);
    }
}

void InstallFieldSelector()
{
    // Registered by address, so the object is static and outlives this call.
    static TFieldSelectorService service;
    SetFieldSelector(&service);
}
