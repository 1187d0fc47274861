#pragma once
#include "core/query/spreadsheet/DataSetRows.h"

// A result's rows as a workbook table, with the task service's progress while
// the table is written; Escape cancels.
class TProgressDataSetRows : public TDataSetRows {
public:
    using TDataSetRows::TDataSetRows;
    ~TProgressDataSetRows() override;
    bool NextRow(QList<TXlsxValue>& cells) override;

private:
    bool FTaskBegun = false;
};
