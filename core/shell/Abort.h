#pragma once
#include "platform/base/Exception.h"

// The silent abort: unwinds the work like any failure, but the exception boundary
// shows nothing for it (a task cancelled while [Gen] CancelHint is 0).
class EAbort : public Exception {
public:
    EAbort() : Exception(QString()) {}
};
