#pragma once
#include "desktop/shell/Dialog.h"

#include <QVariant>
#include <memory>

namespace pugi { class xml_document; }
class QFrame;
class QLabel;
class QLineEdit;
class QTabWidget;
class TFmDualBox;

// The properties of a repository disk, folder or document: its name, type, place,
// size and time on the first page; for a disk or folder the totals below it and, on
// the second page, the user groups and roles allowed to reach it (kept in the folder
// tree for the web extension, not enforced here); for a document its number, by
// which the web extension finds it.
class TFmOrderProperty : public TFmDialog {
    Q_OBJECT
public:
    explicit TFmOrderProperty(QWidget* parent = nullptr);
    ~TFmOrderProperty() override;

    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QLabel* Image1;
    QLabel* Label3;
    QLineEdit* NameEdit;
    QLabel* Label4;
    QLineEdit* TypeEdit;
    QFrame* Bevel7;
    QLabel* Label5;
    QLineEdit* AddressEdit;
    QLabel* Label6;
    QLineEdit* SizeEdit;
    QLabel* Label7;
    QLineEdit* TimeEdit;
    QLabel* Label10;
    QLabel* Label14;
    QFrame* Bevel4;
    QFrame* Bevel5;
    QLabel* IncludeLabel;
    QLineEdit* IncludeEdit;
    std::unique_ptr<pugi::xml_document> XMLDocument1;
    TFmDualBox* UserGroupBox;
    TFmDualBox* RoleBox;
    QLabel* Label8;
    QLineEdit* FileNumEdit;

    // A disk or folder: the user groups of the database and the roles of its user
    // definition to choose from, those of the rights text ("groups|roles", each
    // joined by ",") chosen.
    void LoadRights(const QString& databaseName, const QString& rightsText);
    // The rights as chosen, in the same form.
    QString RightsText() const;
    // A document: its number in the box; the rights page says only that a document
    // has the rights of its folders.
    void ShowDocument(const QVariant& number);
    bool IsDocument() const { return FDocument; }
    // The number typed: null for an empty box, else a whole number.
    QVariant FileNumber() const;

protected:
    // "Name", "Type", "Address", "Size", "Time", "Include", "FileNum", and the
    // rights' "Groups", "Roles" (chosen) and "GroupChoices", "RoleChoices".
    QVariantMap ModalValues() const override;
    // "FileNum" is typed; "Groups" and "Roles" become the chosen ones.
    void TakeModalValues(const QVariantMap& values) override;
    bool CanAccept() override;

private:
    bool FDocument = false;
};
