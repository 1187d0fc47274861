#pragma once
#include "desktop/shell/Dialog.h"

class QCheckBox;
class QListWidget;
class QMenu;
class QTabWidget;
class QTextEdit;
class TDataSet;
class TFilterGrid;

// The dialog "筛选": the filter of a dataset as rows of conditions (page "常规") or
// as a free expression (page "高级"), both written with the fields' display labels;
// the filter the dataset takes uses field names. The condition rows live in the
// dialog only.
class TFmFilterEditor : public TFmDialog {
    Q_OBJECT
public:
    explicit TFmFilterEditor(QWidget* parent = nullptr);

    QCheckBox* CaseCheck;
    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    TFilterGrid* FilterGrid;
    QTextEdit* ExpressEdit;
    QListWidget* KeywordList;
    QMenu* PopupMenu1;
    TDataSet* TargetDataSet = nullptr;

    void SetDataSet(TDataSet* dataSet);
    void SetFilterText(const QString& filter);
    // The text of the active page with display labels turned into field names.
    QString GetFilterText();
    // The condition rows as one filter text, labels left as they are.
    QString BuildConditionText();
    QString LabelsToNames(const QString& text) const;
    QString NamesToLabels(const QString& text) const;

    Q_INVOKABLE void AppendMenuClick();
    Q_INVOKABLE void DeleteMenuClick();
    Q_INVOKABLE void TabSheet2Show();

    void done(int result) override;

protected:
    QVariantMap ModalValues() const override;
    void TakeModalValues(const QVariantMap& values) override;
};

// Shows the dialog for the dataset and applies the filter on OK; a filter the
// dataset refuses is reported and the dialog shows again as the user left it. The
// window base's filter command reaches it as EditDataSetFilter.
void ShowFilterEditor(TDataSet* dataSet);
