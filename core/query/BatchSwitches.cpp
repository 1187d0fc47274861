/*
 * Holds one shared set of switches, created at the first call.
 */
#include "core/query/BatchSwitches.h"

TBatchSwitches& BatchSwitches()
{
    static TBatchSwitches switches;
    return switches;
}
