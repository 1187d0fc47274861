/*
 * Runs the given test, keeps the message of an Exception it throws, and then shows one box with
 * either the success or the failure.
 */
#include "desktop/schema/connections/ReportConnectionTest.h"
#include "core/common/constants/SharedConstants.h"
#include "desktop/common/ui/MsgBox.h"
#include "platform/base/Exception.h"
#include "platform/base/Format.h"

#include <QApplication>
#include <QScopeGuard>

void ReportConnectionTest(const QString& connectionName, const std::function<void()>& test, const QString* note)
{
    QString failure;
    {
        // The inner block ends before the message box opens, so the guard has already put the
        // normal cursor back when the user has to answer. The note is read after the test, which
        // may fill it in.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        try {
            test();
        } catch (const Exception& e) {
            failure = e.Message();
        }
    }
    if (failure.isEmpty())
        ShowMsgBox(note && !note->isEmpty() ? *note : STestPassed, mbInformation);
    else
        ShowMsgBox(Format(SCannotLogin, connectionName, failure), mbError);
}
