#pragma once
#include <QString>

// A shared object loaded for one call and unloaded when the object goes.
class TSharedLibrary {
public:
    // Loads the file; raises "无法装入函数库[name]: " and the loader's reason.
    TSharedLibrary(const QString& file, const QString& name);
    ~TSharedLibrary();
    TSharedLibrary(const TSharedLibrary&) = delete;
    TSharedLibrary& operator=(const TSharedLibrary&) = delete;

    // The exported function of that exact name; raises when there is none.
    void* Function(const QString& function) const;

private:
    void* FHandle = nullptr;
    QString FName;
};
