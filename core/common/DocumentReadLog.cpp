/*
 * Keeps a chain of logs per thread: the newest is current, and destroying it restores its
 * predecessor, so logs must end in reverse order.
 */
#include "core/common/DocumentReadLog.h"

namespace {

thread_local TDocumentReadLog* CurrentReadLog = nullptr;

} // namespace

TDocumentReadLog::TDocumentReadLog() : FPrevious(CurrentReadLog)
{
    CurrentReadLog = this;
}

TDocumentReadLog::~TDocumentReadLog()
{
    CurrentReadLog = FPrevious;
}

TDocumentReadLog* TDocumentReadLog::Current()
{
    return CurrentReadLog;
}
