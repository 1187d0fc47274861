#pragma once
#include "desktop/charts/PropertySheet.h"

class QComboBox;
class TChartSeries;
class TChartValueList;
class TDataSet;
class TField;
class TSheetBinder;

// The layer property sheet ("图层属性"): one layer's general, marks and data-source
// pages and the pages of its kind (the others are removed). Every control writes
// its property into the layer at once; the sheet only closes. The data-source
// pickers name the fields the layer's value lists, labels and colours come from;
// their captions and targets fit the layer's kind.
class TFmSeriesProperty : public TFmPropertySheet {
    Q_OBJECT
public:
    explicit TFmSeriesProperty(QWidget* parent = nullptr);
    ~TFmSeriesProperty() override;

    void Execute(TChartSeries* series, int page);
    // Execute without the showing: fills the pages, removes those that do not apply
    // and turns to the page.
    void Load(TChartSeries* series, int page);
    TSheetBinder& Binder() const { return *FBinder; }
    QString GetHelpTopic() const override;

    // The picker's item of the field named so (by its field index), or no selection.
    void SelectFieldItem(QComboBox* picker, const QString& fieldName);
    // The field the picker's text names, or an empty text when it names none.
    QString ChosenFieldName(QComboBox* picker) const;
    bool HasFieldLabel(const QString& label) const;
    bool IsDateTimeField(const QString& fieldName) const;
    // The picker's target: a value list of the layer, or none for labels and colours.
    TChartValueList* PickerList(const QString& picker) const;

private:
    void PickerChanged(QComboBox* picker);
    void FillPickers();
    void FitPickers();
    void RemovePicker(const char* name);
    void Written(const QString& control);
    void UpdateStates();
    bool ShapeHasSize() const;
    template <class T> T* Child(const char* name) const;

    TChartSeries* FSeries = nullptr;
    TDataSet* FDataSet = nullptr;
    TSheetBinder* FBinder;
    int FFilling = 0;
};
