#pragma once
#include "platform/xlsx/XlsxTemplate.h"

#include <QDataStream>
#include <QTemporaryFile>

// The rows of a table kept in a private temporary file until the workbook that
// takes them is written: a batch's shared workbook is written when the batch ends,
// long after each document's result has gone.
class TSpooledRows : public TXlsxRowSource {
public:
    // Reads every row of source into the file.
    explicit TSpooledRows(TXlsxRowSource& source);
    bool NextRow(QList<TXlsxValue>& cells) override;

private:
    QTemporaryFile FFile;
    QDataStream FStream;
    bool FReading = false;
};
