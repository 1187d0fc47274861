#pragma once
#include "core/common/ParamList.h"

// What the database layer uses of the data windows, installed by them as the program
// starts.
class TDataWindowServices {
public:
    virtual ~TDataWindowServices() = default;
    // The modal list-order dialog: true on OK with items in the order chosen, each
    // text with its object; Cancel leaves items as they were.
    virtual bool EditListOrder(TStringItems& items) = 0;
};

// Installs `services` (not owned; nullptr removes them).
void SetDataWindowServices(TDataWindowServices* services);

bool EditListOrder(TStringItems& items);
