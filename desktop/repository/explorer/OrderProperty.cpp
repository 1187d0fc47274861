/*
 * Fills the property pages of a disk, folder or document and reads back what was changed. A disk
 * or folder goes through LoadRights, a document through ShowDocument, which sets FDocument; that
 * flag decides what CanAccept checks and which values ModalValues reports. Rights arrive as text,
 * are split into groups and roles, pass through the two dual boxes and become text again in
 * RightsText.
 */
#include "desktop/repository/explorer/OrderProperty.h"
#include "desktop/forms/dualbox/DualBox.h"
#include "core/forms/dualbox/DualList.h"
#include "desktop/forms/dualbox/DualListBox.h"
#include "core/common/FolderRights.h"
#include "core/common/constants/SharedConstants.h"
#include "desktop/common/ui/MsgBox.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/base/Exception.h"
#include "platform/base/Format.h"
#include "core/schema/systables/SystemData.h"
#include "ui_OrderProperty.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <memory>
#include <pugixml.hpp>

namespace {

TStringItems ItemsOf(const QStringList& texts)
{
    TStringItems items;
    for (const QString& text : texts)
        items.append({text});
    return items;
}

// The order of the right-hand list is kept, so it is also the order in which the rights text is
// written.
QStringList Chosen(const TFmDualBox* box)
{
    return TDualList::TextsOf(box->Items(box->DstList));
}

// The chosen entries, in their order, go right; every other entry offered stays on
// the left in its order. A chosen entry no longer offered (a group deleted since)
// stays chosen.
void Choose(TFmDualBox* box, const QStringList& chosen)
{
    // Both lists are pooled first, so each call chooses afresh from everything on offer. With A
    // and C on the left and B on the right, choosing C leaves A and B on the left and C alone on
    // the right.
    TStringItems offered = box->Items(box->SrcList) + box->Items(box->DstList);
    TDualList::TakeByTexts(offered, chosen);
    box->SetItems(box->SrcList, offered);
    box->SetItems(box->DstList, ItemsOf(chosen));
}

QStringList Offered(const TFmDualBox* box)
{
    return TDualList::TextsOf(box->Items(box->SrcList));
}

} // namespace

TFmOrderProperty::TFmOrderProperty(QWidget* parent) : TFmDialog(parent), XMLDocument1(std::make_unique<pugi::xml_document>())
{
    setObjectName(QStringLiteral("FmOrderProperty"));
    setWindowTitle(QStringLiteral("属性"));
    // The ui object only serves the setup: the widgets belong to pages, and the dialog keeps their
    // pointers in its own fields, so it may go at the end of the constructor.
    Ui::TFmOrderPropertyPages ui;
    auto* pages = new QWidget(ClientArea());
    ui.setupUi(pages);
    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pages);
    PageControl1 = ui.PageControl1;
    TabSheet1 = ui.TabSheet1;
    TabSheet2 = ui.TabSheet2;
    Image1 = ui.Image1;
    Label3 = ui.Label3;
    NameEdit = ui.NameEdit;
    Label4 = ui.Label4;
    TypeEdit = ui.TypeEdit;
    Bevel7 = ui.Bevel7;
    Label5 = ui.Label5;
    AddressEdit = ui.AddressEdit;
    Label6 = ui.Label6;
    SizeEdit = ui.SizeEdit;
    Label7 = ui.Label7;
    TimeEdit = ui.TimeEdit;
    Label10 = ui.Label10;
    Label14 = ui.Label14;
    Bevel4 = ui.Bevel4;
    Bevel5 = ui.Bevel5;
    IncludeLabel = ui.IncludeLabel;
    IncludeEdit = ui.IncludeEdit;
    UserGroupBox = ui.UserGroupBox;
    RoleBox = ui.RoleBox;
    Label8 = ui.Label8;
    FileNumEdit = ui.FileNumEdit;
    // The read-only boxes read as text on the page, not as boxes to type in.
    for (QLineEdit* box : {NameEdit, TypeEdit, AddressEdit, SizeEdit, TimeEdit, IncludeEdit}) {
        QPalette palette = box->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Window));
        box->setPalette(palette);
    }
    // Only a document has a number; the rights' labels lead to their lists.
    Label8->hide();
    FileNumEdit->hide();
    Label10->setBuddy(UserGroupBox->SrcList);
    Label14->setBuddy(RoleBox->SrcList);
    resize(455, 415 + 50);
}

// Defined here, where pugi::xml_document is a complete type; the header only declares it, and the
// unique_ptr could not delete it there.
TFmOrderProperty::~TFmOrderProperty() = default;

void TFmOrderProperty::LoadRights(const QString& databaseName, const QString& rightsText)
{
    const TFolderRights rights = ReadFolderRights(rightsText);
    QStringList groupChoices;
    {
        // Both definitions are given the same XMLDocument1. The block ends the group definition
        // and its data set before the user definition is made.
        const TSystemData definition(XMLDocument1.get(), databaseName, QStringLiteral("UserGroup.XML"));
        const std::unique_ptr<TDataSet> dataset(definition.OpenDataSet());
        for (dataset->First(); !dataset->Eof(); dataset->Next())
            groupChoices.append(dataset->Fields(0)->AsString());
    }
    UserGroupBox->SetItems(UserGroupBox->SrcList, ItemsOf(groupChoices));
    // Must follow SetItems, because Choose takes the entries on offer from the box itself.
    Choose(UserGroupBox, rights.Groups);

    const TSystemData users(XMLDocument1.get(), databaseName, QStringLiteral("User.XML"));
    // Empty parts are skipped, so an empty pick list offers no role instead of one with a blank
    // name.
    RoleBox->SetItems(RoleBox->SrcList, ItemsOf(users.GetPickList(2).split(u',', Qt::SkipEmptyParts)));
    Choose(RoleBox, rights.Roles);
}

// Raises when a chosen name cannot be written in the rights text; CanAccept relies on that.
QString TFmOrderProperty::RightsText() const
{
    return WriteFolderRights({Chosen(UserGroupBox), Chosen(RoleBox)});
}

void TFmOrderProperty::ShowDocument(const QVariant& number)
{
    FDocument = true;
    Label8->show();
    FileNumEdit->show();
    FileNumEdit->setFocus();
    FileNumEdit->setText(number.isNull() ? QString() : number.toString());
    IncludeLabel->hide();
    IncludeEdit->hide();
    Label10->setText(QStringLiteral("(权限继承所在目录及所有上级目录权限)"));
    for (QWidget* part : {static_cast<QWidget*>(UserGroupBox), static_cast<QWidget*>(RoleBox),
                          static_cast<QWidget*>(Label14), static_cast<QWidget*>(Bevel4), static_cast<QWidget*>(Bevel5)})
        part->hide();
    // The stretch takes the room of the hidden boxes, so the remaining label stays at the top. The
    // cast requires the page to have a box layout.
    static_cast<QBoxLayout*>(TabSheet2->layout())->addStretch(1);
}

// Blanks around the text do not count. An empty box gives null and "42" the integer 42; "4a", or a
// number too large for an int such as "3000000000", comes back as text, by which CanAccept knows
// it is not acceptable.
QVariant TFmOrderProperty::FileNumber() const
{
    const QString text = FileNumEdit->text().trimmed();
    if (text.isEmpty())
        return QVariant();
    bool whole = false;
    const int number = text.toInt(&whole);
    return whole ? QVariant(number) : QVariant(text);
}

bool TFmOrderProperty::CanAccept()
{
    if (!FDocument) {
        // A group or role named before names were checked may hold what the rights
        // text cannot: it is refused here, with the choice still open.
        try {
            // Called only to see whether it raises; the text itself is dropped.
            RightsText();
        } catch (const Exception& e) {
            ShowMsgBox(e.Message(), mbWarning);
            return false;
        }
    }
    // Only an empty box clears the number: anything else must be a whole number.
    if (!FDocument || FileNumber().isNull() || FileNumber().typeId() == QMetaType::Int)
        return true;
    ShowMsgBox(Format(SNotAnInteger, FileNumEdit->text().trimmed()), mbWarning);
    // The refused text is selected, so typing replaces it.
    FileNumEdit->setFocus();
    FileNumEdit->selectAll();
    return false;
}

// The number is reported as typed, neither trimmed nor converted. The lists of groups and roles
// appear only for a disk or folder, as a document has none to choose from.
QVariantMap TFmOrderProperty::ModalValues() const
{
    QVariantMap values{{QStringLiteral("Name"), NameEdit->text()},       {QStringLiteral("Type"), TypeEdit->text()},
                       {QStringLiteral("Address"), AddressEdit->text()}, {QStringLiteral("Size"), SizeEdit->text()},
                       {QStringLiteral("Time"), TimeEdit->text()}};
    if (FDocument) {
        values.insert(QStringLiteral("FileNum"), FileNumEdit->text());
    } else {
        values.insert(QStringLiteral("Include"), IncludeEdit->text());
        values.insert(QStringLiteral("Groups"), Chosen(UserGroupBox));
        values.insert(QStringLiteral("Roles"), Chosen(RoleBox));
        values.insert(QStringLiteral("GroupChoices"), Offered(UserGroupBox));
        values.insert(QStringLiteral("RoleChoices"), Offered(RoleBox));
    }
    return values;
}

// A key that is missing leaves its control as it was, and other keys, such as "Name", are ignored,
// so a map from ModalValues can be handed back whole. The number goes in unchecked; CanAccept
// judges it later.
void TFmOrderProperty::TakeModalValues(const QVariantMap& values)
{
    if (values.contains(QStringLiteral("FileNum")))
        FileNumEdit->setText(values.value(QStringLiteral("FileNum")).toString());
    if (values.contains(QStringLiteral("Groups")))
        Choose(UserGroupBox, values.value(QStringLiteral("Groups")).toStringList());
    if (values.contains(QStringLiteral("Roles")))
        Choose(RoleBox, values.value(QStringLiteral("Roles")).toStringList());
}
