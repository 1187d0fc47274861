/*
 * Lets the user type or pick an entry and accepts the dialog only on an exact match with the list.
 * CanAccept runs OkBtnClick for that check. SetImageIndexes switches the box between typed and
 * icon-only use, and TakeModalValues follows whichever mode is set.
 */
#include "desktop/shell/SelItem.h"
#include "desktop/shell/ImageList.h"
#include "desktop/common/ui/ListHelpers.h"
#include "desktop/common/ui/MsgBox.h"
#include "ui_SelItem.h"

#include <QComboBox>
#include <QLabel>

TFmSelItem::TFmSelItem(QWidget* parent) : TFmDialog(parent)
{
    setObjectName(QStringLiteral("FmSelItem"));
    setWindowTitle(QStringLiteral("选择条目"));
    Ui::TFmSelItem ui;
    ui.setupUi(ClientArea());
    Label3 = ui.Label3;
    ComboBox1 = ui.ComboBox1;
    RunCreateHandler();
}

void TFmSelItem::SetImageIndexes(const QList<int>& imageIndexes)
{
    FImageIndexes = imageIndexes;
    const bool icons = !imageIndexes.isEmpty();
    // Saved before the mode changes, so that text matching no entry survives the return to an
    // editable box.
    const QString text = ComboBox1->currentText();
    ComboBox1->setEditable(!icons);
    ComboBox1->setIconSize(QSize(16, 16));
    for (int i = 0; i < ComboBox1->count(); ++i) {
        // An index list shorter than the entries gives -1 for the rest.
        ComboBox1->setItemIcon(i, icons ? ImageList1Icon(imageIndexes.value(i, -1)) : QIcon());
        ComboBox1->setItemData(i, icons ? QVariant(QSize(0, 20)) : QVariant(), Qt::SizeHintRole);
    }
    if (!icons)
        ComboBox1->setEditText(text);
}

bool TFmSelItem::OkBtnClick()
{
    const QString text = ComboBox1->currentText();
    if (ComboBox1->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0) {
        // Typed text need not move the current index, so it is aligned with the match here; among
        // duplicate entries the first wins. Case counts: "abc" does not match "ABC".
        ComboBox1->setCurrentIndex(ComboBox1->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
        return true;
    }
    ShowMsgBox(QStringLiteral("%1 [%2] 无效,请在列表中选取一个.").arg(StripAccelerator(Label3->text()), text), mbWarning);
    return false;
}

QVariantMap TFmSelItem::ModalValues() const
{
    QStringList items;
    for (int i = 0; i < ComboBox1->count(); ++i)
        items.append(ComboBox1->itemText(i));
    return {{QStringLiteral("Items"), items}, {QStringLiteral("Text"), ComboBox1->currentText()}};
}

void TFmSelItem::TakeModalValues(const QVariantMap& values)
{
    // Without a "Text" value the box is left untouched.
    if (!values.contains(QStringLiteral("Text")))
        return;
    const QString text = values.value(QStringLiteral("Text")).toString();
    if (ComboBox1->isEditable())
        ComboBox1->setEditText(text);
    else
        ComboBox1->setCurrentIndex(ComboBox1->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}
