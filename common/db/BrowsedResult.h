#pragma once
#include <QString>

class TDataSet;

// A finished result that a data browser window shows: the run of a query document
// or of an analysis document. The query engine hands its runs over as such; the
// window refreshes through it and, when it was given ownership, frees it.
class TBrowsedResult {
public:
    virtual ~TBrowsedResult() = default;
    // The document's title; empty when it has none.
    virtual QString Title() const = 0;
    // The document forbids editing its result.
    virtual bool ReadOnly() const { return false; }
    // Seconds between automatic refreshes; 0 for none.
    virtual int RefreshPeriod() const { return 0; }
    // The dataset of the result, owned by the result; the same one after a refresh.
    virtual TDataSet* GetResultDataSet() = 0;
    // Runs the document again into the same dataset.
    virtual void Refresh() = 0;
};
