/*
 * Shows a captioned list of check boxes, fills it from queries and reports the texts and codes of
 * the checked items. New items go through SetItems, which sorts them if asked and decides the
 * first marks, and then FillList; later mark changes made by code go through SetMarks. Both raise
 * FSettingMarks meanwhile, so that the click handler is kept for the user's changes. Lines reads
 * the list back as marks, codes and texts, and sorting, status and results build on it. Queries
 * have to be added before a load, which reads what AddConditionalSql has gathered.
 */
#include "desktop/forms/frames/CheckListBox.h"
#include "desktop/forms/definedform/DefinedForm.h"
#include "desktop/forms/definedform/FormTreeSource.h"
#include "desktop/forms/definedform/HandlerEntry.h"
#include "core/forms/document/ChoiceItems.h"
#include "desktop/common/ui/ListHelpers.h"
#include "desktop/shell/ImageList.h"
#include "desktop/shell/Main.h"
#include "ui_CheckListBox.h"

#include <QHash>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QScopeGuard>

namespace {

// Display updates of the list held back until the end of a fill or restore.
auto HoldUpdates(QListWidget* list)
{
    // The caller keeps the returned guard in a variable, since painting resumes as soon as the
    // guard is destroyed.
    list->setUpdatesEnabled(false);
    return qScopeGuard([list] { list->setUpdatesEnabled(true); });
}

} // namespace

TFmCheckListBox::TFmCheckListBox(QWidget* parent)
    : TCaptionedFrame(parent), ui(new Ui::TFmCheckListBox), FPopupMenu1(new QMenu(this))
{
    ui->setupUi(this);
    InitCaption(ui->CaptionLabel, ui->Bevel1, ui->FrameLayout);
    // Looked up once, so the parent chain has to be complete when the frame is constructed.
    FOwnerForm = qobject_cast<TFmDefinedForm*>(FindOwnerForm(this));

    FPopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    SortedMenu = FPopupMenu1->addAction(ImageList1Icon(45), QStringLiteral("排序(&S)"));
    SortedMenu->setObjectName(QStringLiteral("SortedMenu"));
    SortedMenu->setToolTip(QStringLiteral("设置列表框是否自动排序"));
    SortedMenu->setCheckable(true);
    FPopupMenu1->addSeparator()->setObjectName(QStringLiteral("N1"));
    if (FmMain) {
        FPopupMenu1->addAction(FmMain->Action(QStringLiteral("EditCopyMethod")));
        FPopupMenu1->addAction(FmMain->Action(QStringLiteral("EditCopyAllMethod")));
    }
    ToggleMenu = FPopupMenu1->addAction(QStringLiteral("反向选定(&A)"));
    ToggleMenu->setObjectName(QStringLiteral("ToggleMenu"));
    // Shown in the menu; the key itself is taken by the list (see eventFilter).
    ToggleMenu->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    ToggleMenu->setShortcutContext(Qt::WidgetShortcut);
    ui->CheckListBox1->installEventFilter(this);

    connect(SortedMenu, &QAction::triggered, this, [this] { HandlerEntry([this] { SortedMenuClick(); }); });
    connect(ToggleMenu, &QAction::triggered, this, [this] { HandlerEntry([this] { ToggleMenuClick(); }); });
    connect(ui->CheckListBox1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        HandlerEntry([&] {
            PopupMenu1Popup();
            FPopupMenu1->exec(ui->CheckListBox1->viewport()->mapToGlobal(at));
        });
    });
    connect(ui->CheckListBox1, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // itemChanged also fires for marks set by code; without the flag SetMarks would call back
        // into the click handler for each item it changes.
        if (!FSettingMarks)
            HandlerEntry([&] { CheckListBox1ClickCheck(item); });
    });
    resize(315, 155);
}

TFmCheckListBox::~TFmCheckListBox()
{
    delete ui;
}

bool TFmCheckListBox::eventFilter(QObject* watched, QEvent* event)
{
    // Ctrl+Q belongs to the focused list before any command of the main window
    // that has the same key.
    if (watched == ui->CheckListBox1 && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        // A key that is also a shortcut arrives in two steps. Accepting ShortcutOverride makes Qt
        // deliver the key as a normal KeyPress, and the toggle waits for that one, so a press
        // inverts the marks once.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Q)) {
            event->accept();
            if (event->type() == QEvent::KeyPress)
                HandlerEntry([this] { ToggleMenuClick(); });
            return true;
        }
    }
    return TCaptionedFrame::eventFilter(watched, event);
}

QListWidget* TFmCheckListBox::CheckListBox1() const
{
    return ui->CheckListBox1;
}

void TFmCheckListBox::SetSingleChoice(bool on)
{
    // Marks already set are not changed here; the mode takes effect at the next fill, restore or
    // click.
    FSingleChoice = on;
    ToggleMenu->setEnabled(!on);
}

void TFmCheckListBox::SetSorted(bool on)
{
    const bool sortNow = on && !FSorted;
    FSorted = on;
    if (!sortNow)
        return;
    const QList<TCheckListLine> lines = Lines();
    TStringItems order;
    order.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        order.append({lines.at(i).Text, int(i)});
    SortItemsByText(order);
    QList<TCheckListLine> sorted;
    sorted.reserve(lines.size());
    for (const TStringItem& item : std::as_const(order))
        sorted.append(lines.at(item.Object));
    FillList(sorted);
}

void TFmCheckListBox::AddConditionalSql(const QString& condition, const QString& query)
{
    // The two lists run in parallel: a condition and its query share an index.
    FItemConditions.append(condition);
    FItemQueries.append(query);
}

void TFmCheckListBox::LoadFromAllSql()
{
    TStringItems items;
    // Outside a defined form there is nothing to query with, and the list ends up empty.
    if (FOwnerForm)
        FOwnerForm->LoadListFromQueries(items, FItemQueries);
    SetItems(std::move(items));
}

void TFmCheckListBox::FillForTreeNode(TFormTreeSource& tree)
{
    TStringItems scratch;
    tree.FillDependentItems(scratch, FItemQueries, &FItemConditions);
    RemoveDuplicateItems(scratch);
    SetItems(std::move(scratch));
}

void TFmCheckListBox::SetItems(TStringItems items)
{
    // Sorted first, so that in single-choice mode the first item shown is the checked one.
    if (FSorted)
        SortItemsByText(items);
    QList<TCheckListLine> lines;
    lines.reserve(items.size());
    // With three items, single choice gives checked, unchecked, unchecked; otherwise the three are
    // checked.
    for (qsizetype i = 0; i < items.size(); ++i)
        lines.append({!FSingleChoice || i == 0, items.at(i).Object, items.at(i).Text});
    FillList(lines);
}

void TFmCheckListBox::FillList(const QList<TCheckListLine>& lines)
{
    QListWidget* list = ui->CheckListBox1;
    const auto resume = HoldUpdates(list);
    FSettingMarks = true;
    const auto marksDone = qScopeGuard([this] { FSettingMarks = false; });
    // Deletes the old items, so a pointer to one must not be kept across a fill.
    list->clear();
    for (const TCheckListLine& line : lines) {
        auto* item = new QListWidgetItem(line.Text);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setData(Qt::UserRole, line.Code);
        item->setCheckState(line.Checked ? Qt::Checked : Qt::Unchecked);
        list->addItem(item);
    }
}

QList<TCheckListLine> TFmCheckListBox::Lines() const
{
    QList<TCheckListLine> lines;
    const QListWidget* list = ui->CheckListBox1;
    lines.reserve(list->count());
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem* item = list->item(i);
        lines.append({item->checkState() == Qt::Checked, item->data(Qt::UserRole).toInt(), item->text()});
    }
    return lines;
}

// Calls mark in row order and before the item itself changes: ToggleMenuClick needs the old state
// and ApplyMarks needs the order. A nested call would clear FSettingMarks too early.
template <class Mark>
void TFmCheckListBox::SetMarks(Mark mark)
{
    QListWidget* list = ui->CheckListBox1;
    const auto resume = HoldUpdates(list);
    FSettingMarks = true;
    const auto marksDone = qScopeGuard([this] { FSettingMarks = false; });
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        item->setCheckState(mark(i, item) ? Qt::Checked : Qt::Unchecked);
    }
}

void TFmCheckListBox::SetCaptionMethod(const QString& caption)
{
    ApplyCaption(caption);
}

// An empty string means valid; a list without items also yields the message.
QString TFmCheckListBox::GetCheckValidString() const
{
    const QListWidget* list = ui->CheckListBox1;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->checkState() == Qt::Checked)
            return QString();
    }
    return MissingInput();
}

QWidget* TFmCheckListBox::GetFocusControl() const
{
    return ui->CheckListBox1;
}

QString TFmCheckListBox::GetStatus() const
{
    return CheckListStatusText(Lines());
}

void TFmCheckListBox::SetStatus(const QString& status)
{
    // Every line is read before a mark changes: a bad line changes nothing.
    ApplyMarks(ParseCheckListStatus(status));
}

void TFmCheckListBox::ApplyMarks(const QList<TCheckListLine>& saved)
{
    // With no saved lines the present marks stay, rather than being cleared.
    if (saved.isEmpty())
        return;
    // The mark of the first saved line with an item's text and code decides.
    QHash<QPair<QString, int>, bool> firstMark;
    for (const TCheckListLine& line : saved) {
        const QPair<QString, int> key(line.Text, line.Code);
        if (!firstMark.contains(key))
            firstMark.insert(key, line.Checked);
    }
    bool anyChecked = false;
    // An item that no saved line names is unchecked. In single-choice mode the list's order
    // decides, not the saved one: with A and B both saved as checked and the list showing B, A,
    // only B gets its mark.
    SetMarks([&](int, QListWidgetItem* item) {
        const auto found = firstMark.constFind({item->text(), item->data(Qt::UserRole).toInt()});
        const bool check = found != firstMark.constEnd() && found.value() && (!FSingleChoice || !anyChecked);
        anyChecked = anyChecked || check;
        return check;
    });
}

void TFmCheckListBox::SetResultString(TParamList& results, const QString& prefix) const
{
    QStringList texts;
    QList<int> codes;
    for (const TCheckListLine& line : Lines()) {
        if (line.Checked) {
            texts.append(line.Text);
            codes.append(line.Code);
        }
    }
    // Texts and codes are in the same order, and both results are added even when nothing is
    // checked.
    results.Add(prefix + QStringLiteral(".string"), QuotedItemList(texts), ParamType::String);
    results.Add(prefix + QStringLiteral(".value"), CodeList(codes), ParamType::Integer);
}

void TFmCheckListBox::ToggleMenuClick()
{
    if (FSingleChoice)
        return;
    SetMarks([](int, QListWidgetItem* item) { return item->checkState() != Qt::Checked; });
}

void TFmCheckListBox::SortedMenuClick()
{
    SetSorted(!FSorted);
}

void TFmCheckListBox::PopupMenu1Popup()
{
    // Code can change FSorted without touching the action, so the tick is brought up to date
    // before the menu opens.
    SortedMenu->setChecked(FSorted);
}

void TFmCheckListBox::CheckListBox1ClickCheck(QListWidgetItem* clicked)
{
    if (!FSingleChoice)
        return;
    SetMarks([clicked](int, QListWidgetItem* item) { return item == clicked; });
}
