#pragma once
#include "platform/web/host/ExtensionLibrary.h"
#include "platform/web/host/StaticFiles.h"
#include "platform/web/host/WorkerPool.h"
#include <QString>
#include <memory>
#include <string>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

// The web server: the publishing folder's public files, and every request under
// "/qmweb" (without regard to case) handed to the extension on a worker.
class THttpHost {
public:
    THttpHost(const QString& publishFolder, const QString& extensionFolder, TExtensionLibrary& extension,
              const TExtensionVersion& version);
    ~THttpHost();

    // The port bound (the free one found for port 0), or -1.
    int Bind(const std::string& host, int port);
    // Serves until Stop; false when it could not.
    bool Listen();
    void Stop();

    // Keep-alive connections: requests per connection (as nginx allows) and seconds of
    // idleness.
    static constexpr size_t KeepAliveRequests = 1000;
    static constexpr int KeepAliveSeconds = 5;
    // Threads for connections, per worker and at the least: a kept-alive connection
    // holds one while it idles.
    static constexpr int ConnectionThreadsPerWorker = 4;
    static constexpr int MinConnectionThreads = 64;

private:
    void ServeExtension(const httplib::Request& request, httplib::Response& response, const std::string& body);
    void ServeFile(const httplib::Request& request, httplib::Response& response);

    TExtensionLibrary& FExtension;
    TStaticFiles FFiles;
    TWorkerPool FWorkers;
    uint64_t FMaxBodyBytes;
    std::unique_ptr<httplib::Server> FServer;
};

// Whether a path is the extension's ("/qmweb" and below, any case).
bool IsExtensionPath(const std::string& path);
