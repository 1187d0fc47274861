#pragma once
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <memory>

// A workbook sent in place of a page: its bytes as a stream the response takes
// over, and the headers that make the browser save it under its name.
struct TWorkbookDownload {
    QString FileName;
    qint64 Size = 0;
    std::unique_ptr<QIODevice> Body;   // positioned at its start

    static QByteArray ContentType();
    // "attachment", the name in ASCII (anything else as "_") and in full (RFC 5987).
    QByteArray ContentDisposition() const;

    // Takes over a finished workbook file: the file is opened and unlinked at once,
    // so its bytes live exactly as long as the stream, whatever becomes of the
    // request. Raises when the file cannot be opened.
    static TWorkbookDownload FromFile(const QString& path, const QString& fileName);
};
