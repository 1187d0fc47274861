/*
 * Runs a caller-supplied connection test under a wait cursor and tells the user in a message box
 * whether it passed or why it failed.
 */
#include "schema/connections/ReportConnectionTest.h"
#include "common/constants/SharedConstants.h"
#include "common/ui/MsgBox.h"
#include "platform/ui/Exception.h"
#include "platform/ui/Format.h"

#include <QApplication>
#include <QScopeGuard>

void ReportConnectionTest(const QString& connectionName, const std::function<void()>& test)
{
    QString failure;
    {
        // The block ends before either message box opens, so the normal cursor is back when the
        // user has to answer.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        try {
            test();
        } catch (const Exception& e) {
            failure = e.Message();
        }
    }
    if (failure.isEmpty())
        ShowMsgBox(STestPassed, mbInformation);
    else
        ShowMsgBox(Format(SCannotLogin, connectionName, failure), mbError);
}
