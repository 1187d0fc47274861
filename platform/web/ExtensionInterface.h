#pragma once
// The interface between the web host and a web extension (the shared object
// "qmweb"): plain C, so host and extension share no C++ type and may be built apart.
// The extension exports exactly the three functions below; everything else in it is
// hidden.
//
// The host loads the extension, asks GetExtensionVersion once before it listens,
// calls HttpExtensionProc for every request on one of its worker threads (the call
// returns when the answer has been handed back through SendResponse or
// SendResponseStream) and TerminateExtension once after the last request.
#include <stdint.h>

extern "C" {

// The version this interface describes: major in the high word, minor in the low.
#define QM_EXTENSION_VERSION 0x00020001u

// What GetExtensionVersion fills in.
struct TExtensionVersion {
    uint32_t Version;           // QM_EXTENSION_VERSION
    char Description[256];      // the application title, UTF-8, NUL-terminated
    // How the host is to serve this extension, from the extension's settings.
    uint32_t WorkerThreads;     // requests served at a time
    uint64_t MaxRequestBytes;   // larger request bodies are refused before they reach the extension
    // Why the extension cannot start (UTF-8, NUL-terminated) when it returns false.
    char Error[1024];
};

// A body the host reads in pieces while it sends them (a workbook file): the
// extension's worker is free once the answer is handed over, and the host holds no
// more than a piece of it at a time. Both functions are called on a thread of the
// host's, never at the same time.
struct TExtensionContentStream {
    void* Context;
    // Reads at most size bytes into buffer: the count read, 0 at the end, -1 when
    // reading failed.
    int64_t (*Read)(void* context, char* buffer, uint64_t size);
    // Frees the stream. Called exactly once: after the last piece, when the client
    // went away before it, or when the answer was refused.
    void (*Release)(void* context);
};

// One request. The host owns every pointer; they stay valid until HttpExtensionProc
// returns. Texts are UTF-8 and NUL-terminated.
struct TExtensionControlBlock {
    uint32_t Size;              // sizeof(TExtensionControlBlock)
    void* ConnectionId;         // the host's, handed back in SendResponse
    const char* Method;         // "GET", "HEAD", "POST"
    const char* PathInfo;       // the decoded path after "/qmweb": "" or "/" + page [+ "/" + more]
    const char* QueryString;    // as sent, without "?"
    const char* ContentType;    // of the body, "" for none
    const char* Headers;        // every request header, "Name: value\r\n" each
    const char* RemoteAddress;  // the peer of the socket (a proxy's when one stands in front)
    uint32_t RemotePort;
    const char* Body;
    uint64_t BodyLength;
    // Hands the whole answer to the host: the status, the headers ("Name: value\r\n"
    // each; the host refuses an answer whose header holds a control character) and
    // the content. Returns false when the answer was refused. Called once.
    int (*SendResponse)(void* connectionId, uint32_t status, const char* headers, const char* content,
                        uint64_t contentLength);
    // The same with a body of contentLength bytes read from stream, which the host
    // owns from the call on, whatever it returns. A body that ends early or fails
    // to read ends the connection, so the client never takes a short body for a
    // whole one. Called once, in place of SendResponse.
    int (*SendResponseStream)(void* connectionId, uint32_t status, const char* headers, uint64_t contentLength,
                              const TExtensionContentStream* stream);
};

// Results of HttpExtensionProc.
#define QM_STATUS_SUCCESS 1u
#define QM_STATUS_ERROR 4u

// Starts the extension; false with the reason in version->Error when it cannot serve.
__attribute__((visibility("default"))) int GetExtensionVersion(TExtensionVersion* version);
// Serves one request; the answer goes through block->SendResponse (or
// SendResponseStream) before it returns.
__attribute__((visibility("default"))) uint32_t HttpExtensionProc(TExtensionControlBlock* block);
// Stops the extension after the last request; flags are reserved (0).
__attribute__((visibility("default"))) int TerminateExtension(uint32_t flags);

typedef int (*TGetExtensionVersion)(TExtensionVersion*);
typedef uint32_t (*THttpExtensionProc)(TExtensionControlBlock*);
typedef int (*TTerminateExtension)(uint32_t);
}
