#pragma once
#include "forms/propertyeditor/EditFlags.h"
#include "shell/Dialog.h"

class QLabel;
class QTreeWidgetItem;
namespace Ui { class TFmDataEditor; }

// The property dialog: one labelled value control per column of a list-view row,
// built at run time from the caller's edit flags, checked and written back on OK.
class TFmDataEditor : public TFmDialog {
    Q_OBJECT
public:
    explicit TFmDataEditor(QWidget* parent = nullptr);
    ~TFmDataEditor() override;

    bool Execute(QTreeWidgetItem* item, const TColumnEditFlags* columnFlags, const QString& caption);

    // The value controls, row by row.
    QList<QWidget*> Editors() const { return FEditors; }
    QString RowCaption(int row) const;
    QString GetHelpTopic() const override { return QStringLiteral("TFmDataEditor"); }

    Q_INVOKABLE void FormShow();

protected:
    QVariantMap ModalValues() const override;
    void TakeModalValues(const QVariantMap& values) override;
    bool CanAccept() override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildFromListItem();
    TColumnEditFlag FlagsOf(int row) const;
    void AddButton(QWidget* editor, int row, int flag, int top);
    bool ValidateValues();
    void WriteRowValues();

    Ui::TFmDataEditor* ui;
    QWidget* FRows = nullptr;
    const TColumnEditFlags* ColumnFlags = nullptr;
    QTreeWidgetItem* ListItem = nullptr;
    QList<QWidget*> FEditors;
    QList<QLabel*> FLabels;
};
