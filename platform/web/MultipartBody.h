#pragma once
#include "platform/web/WebFields.h"
#include <QByteArray>
#include <QList>
#include <QString>

// One file of a multipart post.
struct TWebUploadedFile {
    QString FieldName;
    QString FileName;     // the last segment of what the browser sent; never a path
    QString ContentType;
    QByteArray Data;
};

// The boundary of a "multipart/form-data; boundary=..." content type; empty when the
// type is no multipart form or names no usable boundary (1 to 70 characters).
QByteArray MultipartBoundary(const QByteArray& contentType);

// Parses a multipart/form-data body: parts without a file name become fields, the
// others files. Raises EWebHttpError 400 when the body is malformed (no opening or
// closing delimiter, a part without headers or name, headers longer than 8 KB) or
// holds more than MaxWebFields parts.
void ParseMultipartBody(const QByteArray& body, const QByteArray& boundary, TWebFields& fields,
                        QList<TWebUploadedFile>& files);
