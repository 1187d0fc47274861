#pragma once
#include <QByteArray>
#include <QString>

class TXlsxPackage;

// A new zip file written entry by entry. The file is removed again unless Finish
// ran, so a failed write leaves nothing behind.
class TXlsxZipWriter {
public:
    explicit TXlsxZipWriter(const QString& path);
    ~TXlsxZipWriter();
    TXlsxZipWriter(const TXlsxZipWriter&) = delete;
    TXlsxZipWriter& operator=(const TXlsxZipWriter&) = delete;

    // Copies an entry of the package as it is stored, without unpacking it.
    void CopyEntry(const TXlsxPackage& from, const QString& entry);
    // A new entry, written in pieces between Begin and End.
    void Begin(const QString& entry, bool fast = false);
    void Write(const char* data, qsizetype size);
    void Write(const QByteArray& data) { Write(data.constData(), data.size()); }
    void End();
    void Add(const QString& entry, const QByteArray& content);
    void Finish();

private:
    [[noreturn]] void Fail() const;

    QString FPath;
    void* FZip = nullptr;
};
