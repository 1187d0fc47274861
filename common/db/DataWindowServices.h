#pragma once
#include <QStringList>

// What the database layer uses of the data windows, installed by them. Until they
// are there, the calls raise "not available" instead of pretending.
class TDataWindowServices {
public:
    virtual ~TDataWindowServices() = default;
    // The modal list-order dialog: true on OK with items in the chosen order.
    virtual bool EditListOrder(QStringList& items) = 0;
};

// Installs `services` (not owned; nullptr removes them).
void SetDataWindowServices(TDataWindowServices* services);

bool EditListOrder(QStringList& items);
