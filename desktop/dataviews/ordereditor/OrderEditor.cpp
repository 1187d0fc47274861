/*
 * Runs a modal dialog that puts a caller's list into a new order, using the left half of a dual
 * list box. Execute fills that list, shows the dialog and copies the list back only on acceptance;
 * the tool buttons work on the same list in between. The modal values carry the order as texts in
 * and out of the dialog. InstallOrderEditor hands out a service object through which other code
 * reaches Execute.
 */
#include "desktop/dataviews/ordereditor/OrderEditor.h"
#include "desktop/forms/dualbox/DualBox.h"
#include "desktop/forms/dualbox/DualListBox.h"
#include "core/common/db/DataWindowServices.h"
#include "desktop/shell/Guarded.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace {

// Adapter that lets code knowing only TDataWindowServices open the editor. It holds no state, so
// one instance can serve repeated calls.
class TOrderEditorService : public TDataWindowServices {
public:
    bool EditListOrder(TStringItems& items) override { return TFmOrderEditor::Execute(items); }
};

} // namespace

TFmOrderEditor::TFmOrderEditor(QWidget* parent) : TFmDialog(parent)
{
    setObjectName(QStringLiteral("FmOrderEditor"));
    setWindowTitle(QStringLiteral("排序编辑器"));
    ToolBar1 = new QToolBar(ClientArea());
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ToolBar1->setIconSize(QSize(16, 16));
    // Adds an action, then fetches the widget the tool bar made for it, so that the object name
    // lands on the button itself. The member pointer is captured by value because the handler runs
    // after this lambda has returned.
    const auto button = [this](const char* name, const QString& hint, QStyle::StandardPixmap picture, void (TFmOrderEditor::*click)()) {
        QAction* action = ToolBar1->addAction(style()->standardIcon(picture), hint);
        action->setToolTip(hint);
        connect(action, &QAction::triggered, this, Guarded([this, click] { (this->*click)(); }));
        auto* b = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(action));
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    UpBtn = button("UpBtn", QStringLiteral("向上"), QStyle::SP_ArrowUp, &TFmOrderEditor::UpBtnClick);
    DownBtn = button("DownBtn", QStringLiteral("向下"), QStyle::SP_ArrowDown, &TFmOrderEditor::DownBtnClick);
    OrderBtn = button("OrderBtn", QStringLiteral("排序"), QStyle::SP_FileDialogListView, &TFmOrderEditor::OrderBtnClick);
    FmDualBox = new TFmDualBox(ClientArea());
    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(8, 0, 7, 3);
    layout->setSpacing(3);
    layout->addWidget(ToolBar1);
    layout->addWidget(FmDualBox, 1);
    resize(352, 396);
    RunCreateHandler();
}

// Dereferences FmDualBox throughout, so the box has to exist before this runs.
void TFmOrderEditor::FormCreate()
{
    FmDualBox->DblClickMove = false;
    // The editor shows and orders the left list alone. Nothing may leave it: no
    // deleting, no cutting, no move to the right list, which is not shown.
    FmDualBox->DeleteKeyEnabled = false;
    FmDualBox->C1->setVisible(false);
    FmDualBox->D1->setVisible(false);
    for (QWidget* part : {static_cast<QWidget*>(FmDualBox->DstList), static_cast<QWidget*>(FmDualBox->IncludeBtn),
                          static_cast<QWidget*>(FmDualBox->IncAllBtn), static_cast<QWidget*>(FmDualBox->ExcludeBtn),
                          static_cast<QWidget*>(FmDualBox->ExAllBtn)})
        part->hide();
    FmDualBox->SrcList->installEventFilter(this);
}

// Swallows Left and Right with Ctrl or Alt on the left list: returning true ends delivery before
// the list sees the key. Plain arrows and Shift with an arrow pass through.
bool TFmOrderEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FmDualBox->SrcList && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool arrow = key->key() == Qt::Key_Left || key->key() == Qt::Key_Right;
        if (arrow && (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return true;
    }
    return TFmDialog::eventFilter(watched, event);
}

void TFmOrderEditor::UpBtnClick()
{
    FmDualBox->MoveSelectedItems(-1);
}

void TFmOrderEditor::DownBtnClick()
{
    FmDualBox->MoveSelectedItems(1);
}

// Sorted once, and free to be reordered after.
void TFmOrderEditor::OrderBtnClick()
{
    FmDualBox->SetSorted(FmDualBox->SrcList, true);
    FmDualBox->SetSorted(FmDualBox->SrcList, false);
}

// A refused list and a cancelled dialog both return false and leave items untouched.
bool TFmOrderEditor::Execute(TStringItems& items)
{
    if (!TFmDualBox::CanOffer({&items}, QStringLiteral("没有可供排序的条目.")))
        return false;
    // The dialog is read after ShowModal returns, so it must outlive the call; the unique_ptr then
    // destroys it on either return instead of leaving it to its parent window.
    auto dialog = std::make_unique<TFmOrderEditor>(QApplication::activeWindow());
    dialog->FmDualBox->SetItems(dialog->FmDualBox->SrcList, items);
    if (dialog->ShowModal() != QDialog::Accepted)
        return false;
    items = dialog->FmDualBox->Items(dialog->FmDualBox->SrcList);
    return true;
}

QVariantMap TFmOrderEditor::ModalValues() const
{
    return {{QStringLiteral("Items"), TDualList::TextsOf(FmDualBox->Items(FmDualBox->SrcList))}};
}

void TFmOrderEditor::TakeModalValues(const QVariantMap& values)
{
    // A map without the key changes nothing.
    if (!values.contains(QStringLiteral("Items")))
        return;
    // The named entries are taken out of rest, and what remains is put behind them, so none is
    // lost: A, B, C with the texts C, A becomes C, A, B.
    TStringItems rest = FmDualBox->Items(FmDualBox->SrcList);
    const TStringItems named = TDualList::TakeByTexts(rest, values.value(QStringLiteral("Items")).toStringList());
    FmDualBox->SetItems(FmDualBox->SrcList, named + rest);
}

void InstallOrderEditor()
{
    // Static because its address is handed out and must stay valid after this function returns.
    static TOrderEditorService service;
    SetDataWindowServices(&service);
}
