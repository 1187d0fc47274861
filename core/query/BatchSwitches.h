#pragma once
#include "core/common/UserUtil.h"

// The switches a running batch sets for the query documents it runs: off, 0 and
// empty outside batches; the batch runner sets them from its document and resets
// them, emptying the parameter-list cache, when it ends (also after an error).
struct TBatchSwitches {
    bool SharedDialog = false;          // documents naming one dialog share its answer
    bool SharedExcelTemplate = false;   // spreadsheet output goes to one workbook
    int EchoMode = 0;                   // not 0: no completion messages of the documents
    TListCache ParamListCache;          // dialog answers by dialog document path
};

TBatchSwitches& BatchSwitches();
