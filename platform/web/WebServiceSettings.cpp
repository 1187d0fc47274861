#include "platform/web/WebServiceSettings.h"

namespace {
// More workers than this would only hold more database connections than a server gives.
constexpr int MaxWorkerThreads = 256;
} // namespace

TWebServiceSettings TWebServiceSettings::Normalized() const
{
    const TWebServiceSettings standard;
    TWebServiceSettings s = *this;
    if (s.SessionTimeOut <= 0)
        s.SessionTimeOut = standard.SessionTimeOut;
    if (s.WorkerThreads <= 0)
        s.WorkerThreads = standard.WorkerThreads;
    s.WorkerThreads = qMin(s.WorkerThreads, MaxWorkerThreads);
    if (s.MaxPostBytes <= 0)
        s.MaxPostBytes = standard.MaxPostBytes;
    if (s.MaxUploadBytes <= 0)
        s.MaxUploadBytes = standard.MaxUploadBytes;
    if (s.ScriptTimeLimitMs <= 0)
        s.ScriptTimeLimitMs = standard.ScriptTimeLimitMs;
    return s;
}
