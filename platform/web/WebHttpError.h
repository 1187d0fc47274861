#pragma once
#include "platform/base/Exception.h"

// A request the framework answers with an HTTP error status and a message before
// any page sees it (a malformed body, a body too large, a refused post).
class EWebHttpError : public Exception {
public:
    EWebHttpError(int status, const QString& message) : Exception(message), Status(status) {}
    int Status;
};
