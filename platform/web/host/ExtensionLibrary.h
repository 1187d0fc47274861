#pragma once
#include "platform/web/ExtensionInterface.h"
#include <string>

// The extension's shared object, loaded from the extension's folder with its three
// entry points. It is never unloaded: threads of the extension and their
// thread-local clean-up may refer to its code until the process ends.
class TExtensionLibrary {
public:

    // false with the reason in *why when the file cannot be loaded or lacks an entry.
    bool Load(const std::string& file, std::string* why);

    TGetExtensionVersion GetExtensionVersion = nullptr;
    THttpExtensionProc HttpExtensionProc = nullptr;
    TTerminateExtension TerminateExtension = nullptr;

private:
    void* FHandle = nullptr;
};

// The file name of the extension in its folder.
inline constexpr const char* ExtensionFileName = "qmweb.so";
