#pragma once
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <memory>

class QBuffer;
class QIODevice;

// A document's content as it is written: the bytes a device gives from where it
// stood when handed over to its end, read again from there for each try of a
// write, so that a large document need never be held whole. A sequential device
// cannot be read twice and is read whole at once.
class TDocumentContent {
public:
    // `name` names the document in messages.
    TDocumentContent(QIODevice& device, const QString& name);
    explicit TDocumentContent(const QByteArray& bytes);
    ~TDocumentContent();
    TDocumentContent(const TDocumentContent&) = delete;
    TDocumentContent& operator=(const TDocumentContent&) = delete;

    qint64 Size() const { return FSize; }
    // The document in messages.
    const QString& Name() const { return FName; }
    // The device back where the content starts.
    QIODevice& Rewound();
    // The content in one piece, for a write in one statement; throws when the
    // device gives fewer bytes than it said.
    QByteArray Whole();

private:
    std::unique_ptr<QBuffer> FHeld;
    QIODevice* FDevice = nullptr;
    QString FName;
    qint64 FStart = 0;
    qint64 FSize = 0;
};
