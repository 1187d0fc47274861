#include "desktop/common/ui/IniWarningBox.h"
#include "desktop/common/ui/MsgBox.h"
#include "platform/base/IniFile.h"

#include <QCoreApplication>
#include <QMetaObject>

void InstallIniWarningBox()
{
    // Files are read on any thread and at any moment, a paint included: the box
    // waits for the event loop of the program's own thread.
    SetIniWarning([](const QString& message) {
        QMetaObject::invokeMethod(qApp, [message] { ShowMsgBox(message, mbWarning); }, Qt::QueuedConnection);
    });
}
