#pragma once
#include <QString>
#include <QStringList>

// How the framework and the host serve an extension: the extension reads these from
// its settings and hands them over at start.
struct TWebServiceSettings {
    // Minutes a session may stay unused; 0 or less means the standard 20.
    int SessionTimeOut = 20;
    // Most sessions of all hosts together; 0 or less means no limit.
    int MaxSessions = -1;
    // Requests served at a time, each on a worker thread with its own modules,
    // database session and script engine.
    int WorkerThreads = 25;
    // Addresses (or networks "address/bits") of the proxies whose X-Forwarded-For and
    // X-Forwarded-Proto are believed.
    QStringList TrustedProxies;
    // Largest body of a request without files, and of a request with uploaded files.
    qint64 MaxPostBytes = 1024 * 1024;
    qint64 MaxUploadBytes = 20 * 1024 * 1024;
    // How long a page template's script may run.
    int ScriptTimeLimitMs = 5000;

    // Standard values in place of the ones that mean "standard" or make no sense.
    TWebServiceSettings Normalized() const;
    qint64 SessionTimeOutMs() const { return qint64(Normalized().SessionTimeOut) * 60 * 1000; }
    // The largest request body the host lets through.
    qint64 MaxRequestBytes() const { return qMax(MaxPostBytes, MaxUploadBytes); }
};
