#pragma once
#include "desktop/forms/propertyeditor/EditFlags.h"
#include "desktop/shell/Dialog.h"

#include <QPointer>
#include <functional>

class QLabel;
class QPushButton;
class QTreeWidgetItem;
class TDataSource;
class TField;
namespace Ui { class TFmDataEditor; }

// The property dialog: one labelled value control per column of a list-view row,
// or per visible field of a dataset's current record, built at run time from the
// caller's edit flags, checked and written back on OK.
class TFmDataEditor : public TFmDialog {
    Q_OBJECT
public:
    explicit TFmDataEditor(QWidget* parent = nullptr);
    ~TFmDataEditor() override;

    bool Execute(QTreeWidgetItem* item, const TColumnEditFlags* columnFlags, const QString& caption);
    bool Execute(TDataSource* source, const TColumnEditFlags* columnFlags, const QString& caption);

    // The value controls, row by row, and the "..." buttons of a row (rightmost first).
    QList<QWidget*> Editors() const { return FEditors; }
    QList<QPushButton*> RowButtons(int row) const;
    QString RowCaption(int row) const;
    int ControlRow(const QWidget* control) const;
    // The text of a value control; setting the text of a control bound to a field
    // sets the field's text through its text setter.
    QString GetEditorText(const QWidget* control) const;
    void SetEditorText(QWidget* control, const QString& text);
    QString GetHelpTopic() const override { return QStringLiteral("TFmDataEditor"); }

    Q_INVOKABLE void FormShow();

    // The "..." buttons, each over its value control.
    void MultiChoiceButtonClick(QWidget* editor);
    void FieldListButtonClick(QWidget* editor);
    void ExpressionButtonClick(QWidget* editor);
    void AdoButtonClick(QWidget* editor);
    void DbExpressButtonClick(QWidget* editor);
    void ColorButtonClick(QWidget* editor);

protected:
    QVariantMap ModalValues() const override;
    void TakeModalValues(const QVariantMap& values) override;
    bool CanAccept() override;
    void showEvent(QShowEvent* event) override;

private:
    struct TRowGeometry;
    struct TFieldHooks {
        QPointer<TField> Field;
        std::function<void(TField*, QString&, bool)> OnGetText;
        std::function<void(TField*, const QString&)> OnSetText;
    };
    void BuildFromListItem();
    void BuildFromDataSource();
    int RowsClientWidth(int rows, int rowHeight) const;
    QLabel* AddRowLabel(const QString& caption, int row, const TRowGeometry& g);
    void PlaceEditor(QWidget* editor, QLabel* label, int row, const TRowGeometry& g);
    void AddRequiredMarker(QWidget* editor, const TRowGeometry& g);
    TColumnEditFlag FlagsOf(int row) const;
    void AddButton(QWidget* editor, int row, int flag, int top);
    void HookField(TField* field);
    void InstallCodedText(TField* field, const TColumnEditFlag& flags);
    void InstallScrambledText(TField* field);
    TField* BoundField(const QWidget* control) const;
    bool CommitEditors();
    bool ValidateValues();
    void WriteBack();
    void WriteRowValues();
    void CancelPendingEdit();

    Ui::TFmDataEditor* ui;
    QWidget* FRows = nullptr;
    const TColumnEditFlags* ColumnFlags = nullptr;
    QTreeWidgetItem* ListItem = nullptr;
    TDataSource* DataSource = nullptr;
    QList<QWidget*> FEditors;
    QList<QLabel*> FLabels;
    QList<TFieldHooks> FHooks;
};
