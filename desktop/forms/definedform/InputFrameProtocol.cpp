/*
 * Keeps one table of callable steps per frame class and finds a widget's table by walking up its
 * meta-object chain.
 */
#include "desktop/forms/definedform/InputFrameProtocol.h"

#include <QHash>
#include <QWidget>

namespace {

QHash<const QMetaObject*, TInputFrameProtocol>& Tables()
{
    static QHash<const QMetaObject*, TInputFrameProtocol> tables;
    return tables;
}

} // namespace

void RegisterInputFrameProtocol(const QMetaObject* frameClass, TInputFrameProtocol protocol)
{
    Tables().insert(frameClass, std::move(protocol));
}

const TInputFrameProtocol* InputFrameProtocol(const QWidget* frame)
{
    if (!frame)
        return nullptr;
    for (const QMetaObject* cls = frame->metaObject(); cls; cls = cls->superClass()) {
        const auto found = Tables().constFind(cls);
        // Register classes before holding on to this pointer: it points into the hash, where an
        // insertion may move the values.
        if (found != Tables().constEnd())
            return &found.value();
    }
    return nullptr;
}
