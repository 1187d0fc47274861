/*
 * Gives a write the same bytes again on each try. A seekable device is only pointed to, not owned,
 * and must outlive the object; other content is held in a buffer of its own. Rewound serves both
 * through FDevice and FStart, while Whole returns held bytes directly.
 */
#include "core/repository/store/DocumentContent.h"
#include "platform/base/Exception.h"

#include <QBuffer>

namespace {

[[noreturn]] void RaiseUnreadable(const QString& name, const QIODevice& device)
{
    const QString why = device.errorString().isEmpty() ? QStringLiteral("内容提前结束") : device.errorString();
    throw Exception(QStringLiteral("不能读取文档 [%1] 的内容: %2.").arg(name, why));
}

} // namespace

TDocumentContent::TDocumentContent(QIODevice& device, const QString& name) : FName(name)
{
    if (!device.isSequential()) {
        FDevice = &device;
        FStart = device.pos();
        // Only the rest counts: a device of 100 bytes standing at 10 gives 90.
        FSize = device.size() - FStart;
        return;
    }
    const QByteArray bytes = device.readAll();
    FHeld = std::make_unique<QBuffer>();
    FHeld->setData(bytes);
    FHeld->open(QIODevice::ReadOnly);
    FDevice = FHeld.get();
    FSize = bytes.size();
}

TDocumentContent::TDocumentContent(const QByteArray& bytes) : FHeld(std::make_unique<QBuffer>()), FSize(bytes.size())
{
    FHeld->setData(bytes);
    FHeld->open(QIODevice::ReadOnly);
    FDevice = FHeld.get();
}

// Defined here because QBuffer is an incomplete type in the header.
TDocumentContent::~TDocumentContent() = default;

QIODevice& TDocumentContent::Rewound()
{
    if (!FDevice->seek(FStart))
        RaiseUnreadable(FName, *FDevice);
    return *FDevice;
}

QByteArray TDocumentContent::Whole()
{
    if (FHeld)
        return FHeld->data();
    const QByteArray bytes = Rewound().read(FSize);
    if (bytes.size() != FSize)
        RaiseUnreadable(FName, *FDevice);
    return bytes;
}
