#pragma once
#include "core/common/db/CloseDataSets.h"
#include "desktop/shell/MDIChild.h"

class TDataSet;
class TFmImageViewer;

// The window "数据图形": the picture of one blob field of a dataset's current record,
// following the record. It closes when the dataset is about to close.
class TFmDBImage : public TFmMDIChild, public TBlobEditor {
    Q_OBJECT
public:
    TFmDBImage(QWidget* parent, TDataSet* dataSet, const QString& fieldName);
    ~TFmDBImage() override;

    TFmImageViewer* FmImageViewer1;

    TDataSet* EditedDataSet() const override;
    QString EditedFieldName() const override;
    bool IsTextEditor() const override { return false; }
    void WriteBackToField() override {}
    void Unbind() override;
    void CloseEditor() override;
};
