#pragma once
#include "desktop/shell/Dialog.h"

class QComboBox;
class QLineEdit;
class QTabWidget;
class TChartSeries;
class TChartSourceList;
class TDataSet;
class TDBChart;
class TFmDBTree;
class TFmRichEditor;
class TFmTreeViewer;

// The add-layer dialog ("增加图层"): the new layer's kind, its title and its data
// source, an SQL statement on a database, a table, a query document of the
// repository or the data of a layer the chart has. A source the chart already
// draws from under the same text is shared; a new one is opened (its data set or
// runner belongs to the chart's window) and appended to the chart's source list.
// The page index is the kind digit of the source's key.
class TFmAddSeries : public TFmDialog {
    Q_OBJECT
public:
    enum TPage { pgSql, pgTable, pgFile, pgLayer };
    explicit TFmAddSeries(QWidget* parent = nullptr);

    QComboBox* ComboBox1;       // 类型(&G):
    QLineEdit* Edit1;           // 标题(&T):
    QTabWidget* PageControl1;   // 数据源:
    TFmDBTree* SQLDBTree;       // 数据库(&R):, databases only
    TFmRichEditor* FmRichEditor1;
    QPushButton* BuilderBtn;
    TFmDBTree* TableDBTree;
    QLineEdit* FileNameEdit;
    QPushButton* BrowseFileBtn;
    TFmTreeViewer* FmTreeViewer1;

    // Runs the dialog on the chart; the new layer, already on the chart and bound
    // to its data, or none when cancelled.
    TChartSeries* Execute(TDBChart& chart, TChartSourceList& sources);

    Q_INVOKABLE void FormCreate();
    void ComboBox1Change();
    void Edit1Change(QObject* sender);
    void TreeViewChange();
    void PageControl1Change();
    void BuilderBtnClick();
    void BrowseFileBtnClick();
    void TableDBTreeTreeViewDblClick();
    // Finds or opens the chosen source; false keeps the dialog open (an error, shown
    // already, or a login the user cancelled).
    bool OkBtnClick();
    void UpdateOkButton();
    // The object of the first source whose text (after the kind) is exactly the one
    // given; none when there is no such source.
    QObject* FindCachedSource(const QString& text) const;
    void FillLayerTree();
    // The statement as typed, lines joined by line feeds.
    QString SqlText() const;

protected:
    QVariantMap ModalValues() const override;
    void TakeModalValues(const QVariantMap& values) override;
    bool CanAccept() override;

private:
    bool ResolveSource();
    TChartSeries* SelectedLayer() const;
    QObject* SourceOwner() const;

    TDBChart* FChart = nullptr;
    TChartSourceList* FSources = nullptr;
    bool FReady = false;
    bool FTitleTyped = false;
    bool FSettingTitle = false;
    TDataSet* FDataSet = nullptr;  // the chosen data set
    int FSourceId = 0;             // the chosen layer's binding, when its source could not be opened
};
