/*
 * Edits a table's fields and indexes as rows of two lists and rebuilds or creates the table from
 * them on OK. Execute loads an existing table's definition through LoadProperty, and the menu
 * handlers change the rows and call SetModified. CanAccept checks name and rows, settles the
 * target and the result code, and calls Apply, which turns the rows into a request for
 * RestructureTable. Each field row carries its position in the stored table, so records can be
 * copied after reordering or renaming. Indexes the lists cannot show wait in KeptIndexes and go
 * into the request beside the rows.
 */
#include "desktop/schema/designer/TableProperty.h"
#include "core/schema/designer/TableDefinition.h"
#include "core/schema/designer/TableRestructure.h"
#include "ui_TableProperty.h"
#include "core/common/db/CloseDataSets.h"
#include "core/common/db/ConnectDatabase.h"
#include "core/common/db/TableCreation.h"
#include "core/common/db/TaskService.h"
#include "desktop/common/ui/ListHelpers.h"
#include "desktop/common/ui/ListView.h"
#include "desktop/common/ui/MsgBox.h"
#include "desktop/forms/propertyeditor/EditItemProperties.h"
#include "platform/data/FieldDefs.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"
#include "desktop/shell/ImageList.h"
#include "desktop/shell/Guarded.h"

#include <QHeaderView>
#include <QMenu>
#include <QPushButton>

namespace {

// Data role on column 0 of a field row: the field's position in the stored table counted from 1,
// or 0 for a row added in the designer. It belongs to the item, so it stays with the row when its
// texts are edited.
constexpr int OriginRole = Qt::UserRole + 1;

void SetupList(TListView* view, const QStringList& titles, const QList<int>& widths)
{
    view->setColumnCount(int(titles.size()));
    view->setHeaderLabels(titles);
    for (int c = 0; c < widths.size(); ++c)
        view->setColumnWidth(c, widths.at(c));
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::EditKeyPressed);
    view->header()->setSectionsClickable(false);
    // With this policy a right click only sends customContextMenuRequested, which the constructor
    // connects to the shared menu.
    view->setContextMenuPolicy(Qt::CustomContextMenu);
}

QTreeWidgetItem* NewFieldItem(const QString& name, const QString& type, const QString& length, const QString& required, int origin)
{
    auto* item = new QTreeWidgetItem(QStringList{name, type, length, required});
    // Tree items are not editable by default; without the flag the edit key set up in SetupList
    // would do nothing.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    item->setTextAlignment(3, Qt::AlignCenter);
    item->setIcon(0, ImageList1Icon(118));
    item->setData(0, OriginRole, origin);
    return item;
}

// The icon depends on the kind, 61 for a primary index and 148 for the others. EditRow makes the
// same choice again after an edit, so the two places have to agree.
QTreeWidgetItem* NewIndexItem(const QString& name, const QString& fields, const QString& kind, const QString& descending)
{
    auto* item = new QTreeWidgetItem(QStringList{name, fields, kind, descending});
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    item->setTextAlignment(3, Qt::AlignCenter);
    item->setIcon(0, ImageList1Icon(kind == DesignWord::Primary ? 61 : 148));
    return item;
}

}

TFmTableProperty::TFmTableProperty(QWidget* parent) : TFmDialog(parent), ui(new Ui::TFmTableProperty)
{
    setObjectName(QStringLiteral("FmTableProperty"));
    setWindowTitle(QStringLiteral("表属性"));
    ui->setupUi(ClientArea());
    ListView1 = ui->ListView1;
    ListView2 = ui->ListView2;
    SetupList(ListView1, {QStringLiteral("字段名称"), QStringLiteral("类型"), QStringLiteral("长度"), QStringLiteral("必需")}, {270, 120, 80, 60});
    ListView1->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    ListView1->headerItem()->setTextAlignment(3, Qt::AlignCenter);
    SetupList(ListView2, {QStringLiteral("名称"), QStringLiteral("组成字段"), QStringLiteral("类别"), QStringLiteral("降序")}, {200, 220, 80, 60});
    ListView2->headerItem()->setTextAlignment(3, Qt::AlignCenter);
    resize(620, 460);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Each action goes into the menu and onto the dialog itself. The second is what lets its
    // shortcut work while the menu is closed, as long as the focus is in the dialog or one of its
    // children.
    auto add = [this](const char* name, const QString& text, const QKeySequence& key, void (TFmTableProperty::*handler)()) {
        QAction* a = PopupMenu1->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, Guarded([this, handler] { (this->*handler)(); }));
        return a;
    };
    add("NewMenu", QStringLiteral("新建(&N)..."), QKeySequence(Qt::CTRL | Qt::Key_N), &TFmTableProperty::NewMenuClick);
    add("InsertMenu", QStringLiteral("插入(&I)..."), {}, &TFmTableProperty::InsertMenuClick);
    add("PropertyMenu", QStringLiteral("属性(&P)..."), {}, &TFmTableProperty::PropertyMenuClick);
    add("OrderMenu", QStringLiteral("排序(&O)..."), {}, &TFmTableProperty::OrderMenuClick);
    PopupMenu1->addSeparator();
    add("DeleteMenu", QStringLiteral("删除(&D)"), QKeySequence(Qt::CTRL | Qt::Key_Delete), &TFmTableProperty::DeleteMenuClick);
    QAction* copyAll = PopupMenu1->addAction(QStringLiteral("全部复制(&A)"));
    copyAll->setObjectName(QStringLiteral("CopyAllMenu"));
    connect(copyAll, &QAction::triggered, this, Guarded([this] { CopyAllMethod(); }));
    connect(PopupMenu1, &QMenu::aboutToShow, this, Guarded([this] { PopupMenu1Popup(); }));

    for (TListView* view : {ListView1, ListView2}) {
        connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& at) {
            // The menu handlers find their list through FocusedList, so the clicked list must have
            // the focus before the menu opens.
            view->setFocus();
            PopupMenu1->popup(view->viewport()->mapToGlobal(at));
        });
        connect(view, &QTreeWidget::itemDoubleClicked, this, Guarded([this] { PropertyMenuClick(); }));
        // Catches edits made directly in a cell, which do not go through EditRow.
        connect(view, &QTreeWidget::itemChanged, this, [this] { SetModified(); });
        connect(view, &QTreeWidget::itemSelectionChanged, this, [view] {
            SetStatusText(QStringLiteral("%1 项被选中").arg(view->selectedItems().size()), false);
        });
    }
    RunCreateHandler();
}

TFmTableProperty::~TFmTableProperty()
{
    delete ui;
}

// Prepares the dialog for one table and runs it. The old name and whether the table existed are
// recorded first, since LoadProperty, CanAccept and Apply rely on them after the table has been
// renamed. A cancelled dialog gives 0 whatever ResultCode holds.
int TFmTableProperty::Execute(TTable* table)
{
    Table = table;
    OldTableName = table->TableName();
    TableExisted = table->Exists();
    if (TableExisted) {
        table->Open();
        // The table is open only while its definition is read, and it is closed on failure too
        // before the error goes on to the caller.
        try {
            LoadProperty();
        } catch (...) {
            table->Close();
            throw;
        }
        table->Close();
    }
    if (!KeptIndexes.isEmpty())
        ShowMsgBox(KeptIndexesMessage(), mbInformation);
    ui->TableNameEdit->setText(OldTableName);
    // Connected after the name is filled in, so showing the old name does not count as a
    // modification.
    connect(ui->TableNameEdit, &QLineEdit::textChanged, this, [this] { SetModified(); });
    ui->PageControl1->setCurrentIndex(0);
    ui->TableNameEdit->setFocus();
    return ShowModal() == QDialog::Accepted ? ResultCode : 0;
}

void TFmTableProperty::LoadProperty()
{
    // Keeps the filling of the lists from reaching SetModified; an unmodified dialog closes on OK
    // without rebuilding the table.
    const QSignalBlocker b1(ListView1), b2(ListView2);
    Table->UpdateDefs();
    const QStringList typeNames = FieldTypeNames();
    const TFieldDefs& fields = Table->FieldDefs();
    for (int i = 0; i < fields.size(); ++i) {
        const TFieldDef& f = fields.at(i);
        // A size of 0 is shown as an empty length. The origin is i + 1, so the first field gets 1
        // and 0 stays free for new rows.
        ListView1->addTopLevelItem(NewFieldItem(f.Name, typeNames.value(int(f.DataType)),
                                                f.Size ? QString::number(f.Size) : QString(), f.Required ? DesignWord::Yes : DesignWord::No, i + 1));
    }
    const bool oracle = !IsNonOracleAlias(Table->DatabaseName());
    KeptIndexes.clear();
    for (const TIndexDef& ix : Table->IndexDefs()) {
        // An index on an expression has no plain field list to show, so it is set aside whole and
        // put into the request by Apply.
        if (ix.Options & ixExpression) {
            KeptIndexes << ix;
            continue;
        }
        // The primary option is enough by itself; on an Oracle database the index also counts as
        // primary when HasOraclePrimaryKey says so for its name. The descending mark is dropped
        // for a primary index.
        const bool primary = (ix.Options & ixPrimary) || (oracle && HasOraclePrimaryKey(Table->DatabaseName(), ix.Name));
        const QString descending = (ix.Options & ixDescending) && !primary ? DesignWord::Yes : DesignWord::No;
        // A primary index without a name is listed as "PK", so that its name cell is not empty.
        if (primary)
            ListView2->addTopLevelItem(NewIndexItem(ix.Name.isEmpty() ? QStringLiteral("PK") : ix.Name, ix.Fields, DesignWord::Primary, descending));
        else
            ListView2->addTopLevelItem(
                NewIndexItem(ix.Name, ix.Fields, (ix.Options & ixUnique) ? DesignWord::Unique : DesignWord::General, descending));
    }
}

// One kept index without its definition text is enough to make saving impossible, because it could
// not be created again. With no kept indexes the answer is true.
bool TFmTableProperty::CanKeepIndexes() const
{
    for (const TIndexDef& ix : KeptIndexes)
        if (ix.EngineText.isEmpty())
            return false;
    return true;
}

// The same text serves twice: Execute shows it as information when the designer opens, and
// CanAccept as the warning when it refuses to save. Its ending follows CanKeepIndexes.
QString TFmTableProperty::KeptIndexesMessage() const
{
    QStringList names;
    for (const TIndexDef& ix : KeptIndexes)
        names << ix.Name;
    const QString what = QStringLiteral("表 [%1] 的索引 [%2] 建立在表达式或条件上,设计器不能显示它").arg(OldTableName, names.join(QStringLiteral(", ")));
    return CanKeepIndexes() ? what + QStringLiteral(";保存表结构时它将原样保留.")
                            : what + QStringLiteral(",数据库也没有给出它的定义,因此不能保存这个表的结构.");
}

TListView* TFmTableProperty::FocusedList() const
{
    if (ListView1->hasFocus())
        return ListView1;
    if (ListView2->hasFocus())
        return ListView2;
    // Keyboard commands with the focus elsewhere work on the list of the shown page.
    return ui->PageControl1->currentIndex() == 0 ? ListView1 : ListView2;
}

void TFmTableProperty::PopupMenu1Popup()
{
    TListView* view = FocusedList();
    // The current row alone is not enough: in a list with extended selection a row can be current
    // and yet not selected.
    const bool selected = view && view->currentItem() && !view->selectedItems().isEmpty();
    PopupMenu1->findChild<QAction*>(QStringLiteral("PropertyMenu"))->setEnabled(selected);
    PopupMenu1->findChild<QAction*>(QStringLiteral("DeleteMenu"))->setEnabled(selected);
}

void TFmTableProperty::NewMenuClick()
{
    AddRow(false);
}

void TFmTableProperty::InsertMenuClick()
{
    AddRow(true);
}

void TFmTableProperty::PropertyMenuClick()
{
    TListView* view = FocusedList();
    // Works on the current row only, also when several are selected.
    if (view && view->currentItem() && view->currentItem()->isSelected())
        EditRow(view->currentItem());
}

void TFmTableProperty::OrderMenuClick()
{
    TListView* view = FocusedList();
    if (view && ReorderRows(view))
        SetModified();
}

// The rows follow the order dialog whole, with their columns, images and the field
// positions the rows are copied by.
bool TFmTableProperty::ReorderRows(TListView* view)
{
    return ReorderListViewItems(view);
}

void TFmTableProperty::DeleteMenuClick()
{
    TListView* view = FocusedList();
    if (!view)
        return;
    const QList<QTreeWidgetItem*> rows = view->selectedItems();
    if (rows.isEmpty())
        return;
    // Deleting a tree item takes it out of its list as well. The selection was copied into rows
    // beforehand, so the loop does not run over a list that changes under it.
    qDeleteAll(rows);
    SetModified();
}

// Puts a new row into the list first and edits it there, because EditRow tells fields from indexes
// by the list the item belongs to. When the edit is cancelled the row is deleted and the former
// selection restored.
void TFmTableProperty::AddRow(bool insert)
{
    TListView* view = FocusedList();
    if (!view)
        return;
    QTreeWidgetItem* remembered = view->currentItem() && view->currentItem()->isSelected() ? view->currentItem() : nullptr;
    QTreeWidgetItem* item;
    if (view == ListView1) {
        // Origin 0 marks the field as new, so it has no stored column to be copied from.
        item = NewFieldItem(QStringLiteral("NewItem"), FieldTypeNames().value(3), QString(), DesignWord::No, 0);
    } else {
        // The first field of the table, if there is one, is proposed as the indexed field.
        item = NewIndexItem(QStringLiteral("NewItem"), ListView1->topLevelItemCount() ? ListView1->topLevelItem(0)->text(0) : QString(),
                            DesignWord::Primary, DesignWord::No);
        item->setIcon(0, ImageList1Icon(148));
    }
    {
        const QSignalBlocker block(view);
        // With rows A, B, C and B selected, inserting gives A, NewItem, B, C, while a plain new
        // row goes after C. Inserting with no row selected also appends.
        if (insert && remembered)
            view->insertTopLevelItem(view->indexOfTopLevelItem(remembered), item);
        else
            view->addTopLevelItem(item);
    }
    if (EditRow(item)) {
        view->clearSelection();
        view->setCurrentItem(item);
        item->setSelected(true);
    } else {
        delete item;
        if (remembered) {
            view->setCurrentItem(remembered);
            remembered->setSelected(true);
        }
    }
}

// Opens the property dialog for one row, with rules for each column that depend on the list the
// row is in. Returns false when the user cancels, which AddRow takes as the sign to remove its new
// row.
bool TFmTableProperty::EditRow(QTreeWidgetItem* item)
{
    TColumnEditFlags flags;
    const bool fieldRow = item->treeWidget() == ListView1;
    if (fieldRow) {
        AddColumnEditFlags(flags, std::nullopt, 0, EditFlagRequired);
        // The length in column 2 gets no rule, so it may stay empty.
        AddColumnEditFlags(flags, FieldTypeNames(), 1, EditFlagRequired | EditFlagInList);
        AddColumnEditFlags(flags, QStringList{DesignWord::Yes, DesignWord::No}, 3, EditFlagRequired | EditFlagInList);
    } else {
        AddColumnEditFlags(flags, std::nullopt, 0, EditFlagRequired);
        // The choices are the field names as they stand in the first list now, including renamed
        // and new ones.
        AddColumnEditFlags(flags, ListViewCaptions(ListView1), 1, EditFlagRequired | EditFlagMultiChoice);
        AddColumnEditFlags(flags, QStringList{DesignWord::Primary, DesignWord::Unique, DesignWord::General}, 2, EditFlagRequired | EditFlagInList);
        AddColumnEditFlags(flags, QStringList{DesignWord::Yes, DesignWord::No}, 3, EditFlagRequired | EditFlagInList);
    }
    const bool ok = EditItemProperties(item, &flags, item->text(0));
    if (ok)
        SetModified();
    if (!fieldRow)
        item->setIcon(0, ImageList1Icon(item->text(2) == DesignWord::Primary ? 61 : 148));
    return ok;
}

// Reads the rows in their order on screen, which becomes the field order of the table. The lengths
// stay text as typed; the origin is the one stored when the row was made.
QList<TDesignField> TFmTableProperty::FieldRows() const
{
    QList<TDesignField> rows;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = ListView1->topLevelItem(i);
        rows << TDesignField{item->text(0), item->text(1), item->text(2), item->text(3), item->data(0, OriginRole).toInt()};
    }
    return rows;
}

QList<TDesignIndex> TFmTableProperty::IndexRows() const
{
    QList<TDesignIndex> rows;
    for (int i = 0; i < ListView2->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = ListView2->topLevelItem(i);
        rows << TDesignIndex{item->text(0), item->text(1), item->text(2), item->text(3)};
    }
    return rows;
}

// Turns to the page with the faulty rows and selects them before the message appears, so the user
// sees what it is about.
void TFmTableProperty::ShowProblem(const TDefinitionCheck& check)
{
    TListView* view = check.OnIndexes ? ListView2 : ListView1;
    ui->PageControl1->setCurrentIndex(check.OnIndexes ? 1 : 0);
    if (!check.Rows.isEmpty())
        view->clearSelection();
    for (int row : check.Rows) {
        view->topLevelItem(row)->setSelected(true);
        // The explicit Select flag adds to the selection; the plain call would replace it and
        // leave just the last faulty row marked.
        view->setCurrentItem(view->topLevelItem(row), 0, QItemSelectionModel::Select);
        view->scrollToItem(view->topLevelItem(row));
    }
    view->setFocus();
    ShowMsgBox(DefinitionMessage(check), mbWarning);
}

// Decides whether OK may close the dialog and does the saving itself. Each refusal returns false
// and keeps the dialog open with the rows as they are. The checks run before the table object is
// renamed, so up to that point a refusal has nothing to undo.
bool TFmTableProperty::CanAccept()
{
    // Moving the focus ends a cell edit still in progress and commits its text. This has to come
    // before Modified is read, or a change typed just before OK could be missed.
    OkBtn->setFocus();
    if (!Modified) {
        ResultCode = 0;
        return true;
    }
    const QString name = ui->TableNameEdit->text().trimmed();
    if (name.isEmpty()) {
        ShowMsgBox(QStringLiteral("表名不能为空."), mbWarning);
        ui->PageControl1->setCurrentIndex(0);
        ui->TableNameEdit->setFocus();
        return false;
    }
    try {
        CheckTableNameSeparators(name);
    } catch (const Exception& e) {
        ShowMsgBox(e.Message(), mbWarning);
        ui->PageControl1->setCurrentIndex(0);
        ui->TableNameEdit->setFocus();
        return false;
    }
    // A new table has no name yet and counts as a local table on a folder database.
    {
        // A separate table object answers the question, so the name and state of Table are not
        // touched. The result is used by ValidateDefinition and again by Apply.
        TTable probe;
        probe.SetDatabaseName(Table->DatabaseName());
        probe.SetTableName(TableExisted ? OldTableName : QString());
        LocalParadox = IsLocalParadoxTable(&probe);
    }
    if (!CanKeepIndexes()) {
        ShowMsgBox(KeptIndexesMessage(), mbWarning);
        return false;
    }
    const TDefinitionCheck check = ValidateDefinition(FieldRows(), IndexRows(), LocalParadox);
    if (check.Code != 0) {
        ShowProblem(check);
        return false;
    }
    if (ListView1->topLevelItemCount() == 0) {
        ShowMsgBox(QStringLiteral("字段定义不能为空."), mbWarning);
        ui->PageControl1->setCurrentIndex(0);
        ListView1->setFocus();
        return false;
    }
    NewTableName = name;
    // From here on Table carries the new name, so Exists asks about the target. Each failing path
    // below puts the old name back.
    Table->Close();
    Table->SetTableName(NewTableName);
    const bool targetExists = Table->Exists();
    // Saving A as A gives 1, A under an unused name B gives 2, and A over an existing B gives 1
    // once the user has agreed. Names that differ only in case count as the same table and bring
    // no question.
    ResultCode = targetExists ? 1 : 2;
    if (targetExists && NewTableName.compare(OldTableName, Qt::CaseInsensitive) != 0
        && !ConfirmAction(QStringLiteral("[%1] 已经存在,要覆盖吗?").arg(NewTableName), true, true)) {
        Table->SetTableName(OldTableName);
        return false;
    }
    try {
        Apply();
    } catch (const Exception& e) {
        Table->SetTableName(OldTableName);
        ShowMsgBox(e.Message(), mbError);
        return false;
    }
    return true;
}

void TFmTableProperty::Apply()
{
    // These are copies, so the index names changed below do not show in the lists if saving fails
    // and the dialog stays open.
    QList<TDesignField> fields = FieldRows();
    QList<TDesignIndex> indexes = IndexRows();
    TIndexDefs kept = KeptIndexes;
    // A local table's primary index has no name of its own. Elsewhere all tables
    // share one set of index names, and a table saved under another name must not
    // take those the old table keeps: they are named as a copy's are.
    if (LocalParadox) {
        for (TDesignIndex& ix : indexes)
            if (ix.Kind == DesignWord::Primary)
                ix.Name = QStringLiteral(" ");
    } else if (TableExisted && NewTableName.compare(OldTableName, Qt::CaseInsensitive) != 0) {
        for (TDesignIndex& ix : indexes)
            ix.Name = IndexNameForNewTable(ix.Name, OldTableName, NewTableName);
        for (TIndexDef& ix : kept)
            ix.Name = IndexNameForNewTable(ix.Name, OldTableName, NewTableName);
    }
    TRestructureRequest r;
    r.DatabaseName = Table->DatabaseName();
    r.SourceTable = TableExisted ? OldTableName : QString();
    r.TargetTable = NewTableName;
    r.Parts = DefinitionParts(fields, indexes);
    r.KeptIndexes = kept;
    // Origins runs parallel to the fields. With stored fields A, B, C, deleting B and inserting X
    // before C gives 1, 0, 3: A and C keep their data and X has no source.
    for (const TDesignField& f : fields)
        r.Origins << (TableExisted ? f.Origin : 0);

    const bool closeOthers = ResultCode == 1;
    // Result code 1 means the target exists, and other data sets may be open on it while it is
    // replaced.
    if (closeOthers)
        CloseDataSetsOnTable(Table, false);
    // Reopens those data sets when Apply is left, by return or by exception. Table still has the
    // target's name then, since CanAccept puts the old one back only after Apply has unwound.
    struct TReopen {
        TTable* Table;
        bool On;
        ~TReopen() { if (On) CloseDataSetsOnTable(Table, true); }
    } reopen{Table, closeOthers};

    // The total stays -1 for a new table, which has no records to count.
    int total = -1;
    if (TableExisted) {
        // This second table object lives only inside the block, so it is gone before
        // RestructureTable starts on the same table.
        TTable source;
        source.SetDatabaseName(Table->DatabaseName());
        source.SetTableName(OldTableName);
        source.Open();
        total = source.RecordCount();
    }
    BeginTask(total, QStringLiteral("正在复制记录..."));
    // Ends the task also when the restructuring throws. It is declared after reopen and so
    // destroyed first: the task is over before the data sets are opened again.
    struct TEnd {
        ~TEnd() { EndTask(QString()); }
    } end;
    r.Progress = [](qint64 copied) { StepTask(int(copied), QString()); };
    // An Exception thrown here passes through Apply to CanAccept, which shows its message and
    // keeps the dialog open.
    RestructureTable(r);
}
