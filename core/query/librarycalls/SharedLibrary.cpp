/*
 * Wraps the system loader: the constructor opens a library, Function looks up addresses that hold
 * only while the object lives, and the destructor closes it.
 */
#include "core/query/librarycalls/SharedLibrary.h"
#include "platform/base/Exception.h"

#include <QFile>
#include <dlfcn.h>

namespace {

QString LoaderError()
{
    // dlerror clears the message as it returns it, so it is read once.
    const char* why = dlerror();
    return why ? QString::fromLocal8Bit(why) : QStringLiteral("未知错误");
}

} // namespace

TSharedLibrary::TSharedLibrary(const QString& file, const QString& name)
    : FName(name)
{
    dlerror();
    // RTLD_NOW binds undefined symbols here, so a missing one fails the load instead of a later
    // call.
    FHandle = dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!FHandle)
        throw Exception(QStringLiteral("无法装入函数库[%1]: %2").arg(name, LoaderError()));
}

TSharedLibrary::~TSharedLibrary()
{
    dlclose(FHandle);
}

void* TSharedLibrary::Function(const QString& function) const
{
    dlerror();
    void* address = dlsym(FHandle, function.toUtf8().constData());
    if (!address)
        throw Exception(QStringLiteral("函数库[%1]中找不到函数[%2]: %3").arg(FName, function, LoaderError()));
    return address;
}
