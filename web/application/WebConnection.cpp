#include "web/application/WebConnection.h"
#include "web/application/WebDatabaseLogin.h"
#include "platform/data/Database.h"
#include "platform/base/Exception.h"

#include <QMutex>
#include <QMutexLocker>
#include <memory>

namespace {
QMutex aliasLock;
QString servedAlias;
} // namespace

QString WebDatabaseAlias()
{
    const QMutexLocker lock(&aliasLock);
    return servedAlias;
}

void OpenWorkerConnection(const QString& alias, const TWebDatabaseLogin& login)
{
    if (alias.isEmpty())
        throw Exception(QStringLiteral("Web配置表没有指定数据库."));
    {
        const QMutexLocker lock(&aliasLock);
        if (!servedAlias.isEmpty() && servedAlias.compare(alias, Qt::CaseInsensitive) != 0)
            throw Exception(QStringLiteral("Web配置表已改为数据库 [%1],本服务仍在使用数据库 [%2],请重新启动Web服务.")
                                .arg(alias, servedAlias));
    }
    if (!Session().FindDatabase(alias)) {
        // Owned by nobody: the thread's session closes it when the thread ends.
        auto database = std::make_unique<TDatabase>();
        database->SetDatabaseName(alias);
        database->LoginPrompt = false;
        database->Params = {QStringLiteral("user name=") + login.UserName, QStringLiteral("password=") + login.Password};
        database->Open();
        database.release();
    }
    // Also when the thread had the database open already: the pages ask which one is served.
    const QMutexLocker lock(&aliasLock);
    if (servedAlias.isEmpty())
        servedAlias = alias;
}
