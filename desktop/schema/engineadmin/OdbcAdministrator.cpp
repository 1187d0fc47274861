/*
 * Looks for an installed ODBC administrator and starts it as a separate process, or tells the user
 * how to manage without one.
 */
#include "desktop/schema/engineadmin/OdbcAdministrator.h"
#include "desktop/common/ui/MsgBox.h"
#include "platform/base/Exception.h"

#include <QProcess>
#include <QStandardPaths>

QString FindOdbcAdministrator()
{
    // unixODBC's own administrators first, then iODBC's, which edits the same files.
    for (const char* program : {"ODBCManageDataSourcesQ5", "ODBCManageDataSourcesQ4", "iodbcadm-gtk", "gODBCConfig"}) {
        // findExecutable returns an empty text for a program that is not installed, so the first
        // hit in list order wins.
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(program));
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

void StartOdbcAdministrator()
{
    const QString program = FindOdbcAdministrator();
    if (program.isEmpty()) {
        ShowMsgBox(QStringLiteral("没有找到ODBC管理器.\n"
                                  "可以安装软件包 iodbc (提供 iodbcadm-gtk) 后再试;"
                                  "也可以用 odbcinst 命令或者直接编辑 /etc/odbc.ini 和 ~/.odbc.ini 配置数据源."),
                   mbInformation);
        return;
    }
    // A detached process goes on running after this application closes; false means that it could
    // not be started.
    if (!QProcess::startDetached(program, {}))
        throw Exception(QStringLiteral("不能启动ODBC管理器 [%1].").arg(program));
}
