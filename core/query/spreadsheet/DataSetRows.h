#pragma once
#include "platform/xlsx/XlsxTemplate.h"

#include <QList>

class TDataSet;
class TField;

// The rows of a result data set as a spreadsheet table: a header line of display
// labels, then one line per record, over the visible fields. Numbers go as numbers
// (as their display text reads, so display formats apply), dates and times as
// dates, everything else as text, a memo whole; other binary fields stay empty.
// skipColumns leading visible fields and skipLines leading lines (the header
// counting as the first) are left out. Rows are read as the table is written.
class TDataSetRows : public TXlsxRowSource {
public:
    TDataSetRows(TDataSet* dataSet, int skipColumns, int skipLines);
    bool NextRow(QList<TXlsxValue>& cells) override;

    // The value a cell takes from a field of the current record.
    static TXlsxValue FieldValue(const TField* field);

protected:
    // The line of the record the last row gave (from 1), 0 after the header.
    int RecordLine() const { return FRecordGiven ? FLine : 0; }

private:
    TDataSet* FDataSet;
    QList<TField*> FFields;
    int FSkipLines;
    int FLine = 1;   // the line of the current record, the header being line 0
    bool FStarted = false;
    bool FRecordGiven = false;
};
