/*
 * Opens the shared object and looks up its entry points, succeeding only when all three are found.
 */
#include "platform/web/host/ExtensionLibrary.h"
#include <dlfcn.h>

bool TExtensionLibrary::Load(const std::string& file, std::string* why)
{
    // RTLD_NOW resolves undefined symbols at once, so a missing one fails here instead of at a
    // later call; RTLD_LOCAL keeps the object's symbols out of later loaded libraries.
    FHandle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!FHandle) {
        const char* error = dlerror();
        *why = error ? error : "dlopen";
        return false;
    }
    GetExtensionVersion = reinterpret_cast<TGetExtensionVersion>(dlsym(FHandle, "GetExtensionVersion"));
    HttpExtensionProc = reinterpret_cast<THttpExtensionProc>(dlsym(FHandle, "HttpExtensionProc"));
    TerminateExtension = reinterpret_cast<TTerminateExtension>(dlsym(FHandle, "TerminateExtension"));
    if (!GetExtensionVersion || !HttpExtensionProc || !TerminateExtension) {
        *why = "GetExtensionVersion, HttpExtensionProc or TerminateExtension missing";
        return false;
    }
    return true;
}
