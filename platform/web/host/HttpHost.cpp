#include "platform/web/host/HttpHost.h"
#include <httplib.h>

#include <QFile>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <memory>

namespace {

// The header the body's type waits in while cpp-httplib reads an extension's body:
// under its own name cpp-httplib would take a form apart itself (refusing a form
// past 8 KB) or a multipart body, which is the extension's to parse within its caps.
const char* const HeldContentType = "X-Qm-Held-Content-Type";

struct TPendingAnswer {
    httplib::Response* Response = nullptr;
    bool Sent = false;
    bool Streamed = false;
};

bool HasControlCharacter(const std::string& text)
{
    for (unsigned char c : text)
        if ((c < 0x20 && c != '\t') || c == 0x7f)
            return true;
    return false;
}

// Takes the extension's status and header block into the response; false when they
// are no valid answer. The body's framing (its length, chunks) is the host's.
bool TakeAnswerHead(httplib::Response& response, uint32_t status, const char* headers, std::string& contentType)
{
    contentType = "text/html; charset=utf-8";
    httplib::Headers parsed;
    const std::string block(headers ? headers : "");
    size_t start = 0;
    while (start < block.size()) {
        size_t end = block.find("\r\n", start);
        if (end == std::string::npos)
            end = block.size();
        const std::string line = block.substr(start, end - start);
        start = end + 2;
        if (line.empty())
            continue;
        const size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0 || HasControlCharacter(line))
            return false;
        std::string name = line.substr(0, colon);
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        if (strcasecmp(name.c_str(), "Content-Type") == 0)
            contentType = value;
        else if (strcasecmp(name.c_str(), "Content-Length") != 0 && strcasecmp(name.c_str(), "Transfer-Encoding") != 0)
            parsed.emplace(std::move(name), std::move(value));
    }
    if (status < 100 || status > 599)
        return false;
    response.status = int(status);
    response.headers = std::move(parsed);
    return true;
}

int SendExtensionResponse(void* connectionId, uint32_t status, const char* headers, const char* content,
                          uint64_t contentLength)
{
    auto* answer = static_cast<TPendingAnswer*>(connectionId);
    std::string contentType;
    if (!TakeAnswerHead(*answer->Response, status, headers, contentType))
        return 0;
    answer->Response->set_content(content ? std::string(content, size_t(contentLength)) : std::string(), contentType);
    answer->Sent = true;
    return 1;
}

// An extension's stream, released once whoever holds it last lets go: the response
// after the last piece, or a client gone before it.
using TStreamHold = std::shared_ptr<TExtensionContentStream>;

TStreamHold HoldStream(const TExtensionContentStream& stream)
{
    return TStreamHold(new TExtensionContentStream(stream), [](TExtensionContentStream* held) {
        held->Release(held->Context);
        delete held;
    });
}

int SendExtensionStream(void* connectionId, uint32_t status, const char* headers, uint64_t contentLength,
                        const TExtensionContentStream* stream)
{
    if (!stream || !stream->Release)
        return 0;
    TStreamHold source = HoldStream(*stream);
    if (!stream->Read)
        return 0;
    auto* answer = static_cast<TPendingAnswer*>(connectionId);
    std::string contentType;
    if (!TakeAnswerHead(*answer->Response, status, headers, contentType))
        return 0;
    // cpp-httplib asks for the pieces in order, each as the socket has taken the
    // last: a slow client slows the reading, nothing piles up here. A failed write
    // (the client gone) or a stream that ends early ends the connection.
    auto position = std::make_shared<uint64_t>(0);
    answer->Response->set_content_provider(
        size_t(contentLength), contentType,
        [source, position](size_t offset, size_t length, httplib::DataSink& sink) {
            if (offset != *position)
                return false;
            char buffer[64 * 1024];
            const int64_t got = source->Read(source->Context, buffer, std::min(length, sizeof buffer));
            if (got <= 0)
                return false;
            *position += uint64_t(got);
            return sink.write(buffer, size_t(got));
        });
    answer->Sent = true;
    answer->Streamed = true;
    return 1;
}

void SetErrorPage(httplib::Response& response, int status, const char* message)
{
    response.status = status;
    response.set_content(std::string("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") + std::to_string(status)
                             + "</title></head><body><p>" + message + "</p></body></html>\n",
                         "text/html; charset=utf-8");
}

const char* StatusText(int status)
{
    switch (status) {
    case 400: return "请求格式不正确.";
    case 403: return "请求的文件不能访问.";
    case 404: return "请求的文件不存在.";
    case 405: return "不支持这种请求.";
    case 413: return "提交的内容超过了允许的大小.";
    default: return "服务器出错.";
    }
}

// cpp-httplib 0.11 as Debian builds it listens with a backlog of 5: a burst of new
// connections (a hundred clients reconnecting at once) overflows it and waits a
// second for the SYN to be sent again. The listening socket is taken up again with
// the system's largest backlog.
class TBacklogServer : public httplib::Server {
public:
    void WidenBacklog() { ::listen(svr_sock_, SOMAXCONN); }
};

} // namespace

bool IsExtensionPath(const std::string& path)
{
    return strncasecmp(path.c_str(), "/qmweb", 6) == 0 && (path.size() == 6 || path[6] == '/');
}

THttpHost::THttpHost(const QString& publishFolder, const QString& extensionFolder, TExtensionLibrary& extension,
                     const TExtensionVersion& version)
    : FExtension(extension), FFiles(publishFolder, extensionFolder), FWorkers(int(version.WorkerThreads)),
      FMaxBodyBytes(version.MaxRequestBytes), FServer(std::make_unique<TBacklogServer>())
{
    httplib::Server& server = *FServer;
    const size_t connectionThreads =
        std::max(size_t(MinConnectionThreads), size_t(ConnectionThreadsPerWorker) * version.WorkerThreads);
    server.new_task_queue = [connectionThreads] { return new httplib::ThreadPool(connectionThreads); };
    // Without it small answers on a kept-alive connection wait for the delayed ACK.
    server.set_tcp_nodelay(true);
    // cpp-httplib 0.11 sets SO_REUSEPORT, which lets a second host bind a port that
    // one already serves and silently share its requests: only SO_REUSEADDR here
    // (a restart need not wait for old connections), so a taken port is an error.
    server.set_socket_options([](socket_t socket) {
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    server.set_keep_alive_max_count(KeepAliveRequests);
    server.set_keep_alive_timeout(KeepAliveSeconds);
    server.set_payload_max_length(size_t(FMaxBodyBytes));

    server.set_pre_routing_handler([](const httplib::Request& request, httplib::Response& response) {
        // A control character inside a header (a lone CR, a NUL) is no header of a
        // browser: refused before anything reads it.
        for (const auto& [name, value] : request.headers) {
            if (HasControlCharacter(name) || HasControlCharacter(value)) {
                SetErrorPage(response, 400, StatusText(400));
                return httplib::Server::HandlerResponse::Handled;
            }
        }
        if (IsExtensionPath(request.path)) {
            // The request object is cpp-httplib's own, not const; only its handler
            // signature says so.
            auto& held = const_cast<httplib::Request&>(request);
            // An extension's answer is made by a run of its page and sent whole; a
            // byte range of it would be a range of another run.
            held.ranges.clear();
            if (held.has_header("Content-Type")) {
                const std::string type = held.get_header_value("Content-Type");
                held.headers.erase("Content-Type");
                held.headers.emplace(HeldContentType, type);
            }
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    const uint64_t cap = FMaxBodyBytes;
    server.set_expect_100_continue_handler([cap](const httplib::Request& request, httplib::Response& response) {
        if (request.get_header_value<uint64_t>("Content-Length") > cap) {
            SetErrorPage(response, 413, StatusText(413));
            return 413;
        }
        return 100;
    });
    server.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        if (IsExtensionPath(request.path))
            ServeExtension(request, response, std::string());
        else
            ServeFile(request, response);
    });
    server.Post(".*", [this](const httplib::Request& request, httplib::Response& response,
                             const httplib::ContentReader& reader) {
        if (!IsExtensionPath(request.path)) {
            SetErrorPage(response, 405, StatusText(405));
            return;
        }
        // The body is read here against the cap: cpp-httplib 0.11 limits only bodies
        // that state their length, not chunked ones.
        std::string body;
        bool tooLarge = false;
        const bool read = reader([&](const char* data, size_t length) {
            if (body.size() + length > FMaxBodyBytes) {
                tooLarge = true;
                return false;
            }
            body.append(data, length);
            return true;
        });
        if (tooLarge) {
            SetErrorPage(response, 413, StatusText(413));
            response.set_header("Connection", "close");
            return;
        }
        if (!read) {
            // cpp-httplib says 413 itself for a stated length past its cap.
            const int status = response.status == 413 ? 413 : 400;
            SetErrorPage(response, status, StatusText(status));
            response.set_header("Connection", "close");
            return;
        }
        ServeExtension(request, response, body);
    });
    // A post without a body does not reach the handler above.
    server.Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
        if (!IsExtensionPath(request.path)) {
            SetErrorPage(response, 405, StatusText(405));
            return;
        }
        ServeExtension(request, response, std::string());
    });
    server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
        if (response.body.empty())
            SetErrorPage(response, response.status, StatusText(response.status));
    });
    server.set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        SetErrorPage(response, 500, StatusText(500));
    });
}

THttpHost::~THttpHost()
{
    Stop();
    FWorkers.Stop();
}

int THttpHost::Bind(const std::string& host, int port)
{
    const int bound = port == 0 ? FServer->bind_to_any_port(host) : (FServer->bind_to_port(host, port) ? port : -1);
    if (bound > 0)
        static_cast<TBacklogServer&>(*FServer).WidenBacklog();
    return bound;
}

bool THttpHost::Listen()
{
    return FServer->listen_after_bind();
}

void THttpHost::Stop()
{
    FServer->stop();
}

void THttpHost::ServeExtension(const httplib::Request& request, httplib::Response& response, const std::string& body)
{
    std::string headers;
    for (const auto& [name, value] : request.headers)
        if (name != HeldContentType)
            headers += name + ": " + value + "\r\n";
    const std::string contentType = request.get_header_value(HeldContentType);
    const std::string pathInfo = request.path.substr(6);
    const size_t query = request.target.find('?');
    const std::string queryString = query == std::string::npos ? std::string() : request.target.substr(query + 1);

    TPendingAnswer answer{&response};
    TExtensionControlBlock block{};
    block.Size = sizeof block;
    block.ConnectionId = &answer;
    block.Method = request.method.c_str();
    block.PathInfo = pathInfo.c_str();
    block.QueryString = queryString.c_str();
    block.ContentType = contentType.c_str();
    block.Headers = headers.c_str();
    block.RemoteAddress = request.remote_addr.c_str();
    block.RemotePort = uint32_t(request.remote_port);
    block.Body = body.data();
    block.BodyLength = body.size();
    block.SendResponse = &SendExtensionResponse;
    block.SendResponseStream = &SendExtensionStream;
    FWorkers.Run([&] { FExtension.HttpExtensionProc(&block); });
    // A streamed answer is a download whose making (a big query, a workbook) has
    // just freed many megabytes in the worker's heap, which the allocator would
    // keep for good: they go back to the system now.
    if (answer.Streamed)
        malloc_trim(0);
    if (!answer.Sent) {
        response.headers.clear();
        SetErrorPage(response, 500, StatusText(500));
    }
}

void THttpHost::ServeFile(const httplib::Request& request, httplib::Response& response)
{
    const TStaticFiles::TResult found =
        FFiles.Resolve(QString::fromStdString(request.target), QString::fromStdString(request.path));
    if (found.Status != 200) {
        SetErrorPage(response, found.Status, StatusText(found.Status));
        return;
    }
    auto file = std::make_shared<std::ifstream>(found.File.toStdString(), std::ios::binary);
    const qint64 size = QFile(found.File).size();
    if (!*file || size < 0) {
        SetErrorPage(response, 404, StatusText(404));
        return;
    }
    response.status = 200;
    response.set_content_provider(size_t(size), TStaticFiles::ContentTypeOf(found.File).toStdString(),
                                  [file](size_t offset, size_t length, httplib::DataSink& sink) {
                                      char buffer[64 * 1024];
                                      file->seekg(std::streamoff(offset));
                                      const size_t want = std::min(length, sizeof buffer);
                                      file->read(buffer, std::streamsize(want));
                                      const std::streamsize got = file->gcount();
                                      if (got <= 0)
                                          return false;
                                      sink.write(buffer, size_t(got));
                                      return true;
                                  });
}
