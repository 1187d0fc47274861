#pragma once
#include "platform/data/Connection.h"

// The second routes a database object can hold. An ADO route is an ODBC connection
// string; a dbExpress route is a named connection of the dbExpress connection file,
// whose driver (a Qt SQL driver plugin) the driver file names.
class TAdoRoute : public TCustomConnection {
    Q_OBJECT
public:
    explicit TAdoRoute(QObject* owner = nullptr);
    QString ConnectionString;
    void Open(const QString& user, const QString& password);
    QString DisplayName() const override { return QStringLiteral("ADO"); }
};

class TDbExpressRoute : public TCustomConnection {
    Q_OBJECT
public:
    explicit TDbExpressRoute(QObject* owner = nullptr);
    QString ConnectionName;
    QString DriverName;
    QString GetDriverFunc;   // the driver key the plugin creates ("QPSQL")
    QString LibraryName;     // the plugin's file name
    QString VendorLib;       // the client library the driver needs
    QMap<QString, QString> Params;  // the connection's section
    // Loads the named connection's keys and its driver's from the dbExpress files.
    void LoadConnection(const QString& connectionName);
    void Open(const QString& user, const QString& password);
    QString DisplayName() const override { return ConnectionName; }
};

// The dbExpress connection and driver files: QM_DBX_CONNECTIONS and QM_DBX_DRIVERS,
// else "dbxconnections.ini" and "dbxdrivers.ini" in the program folder.
QString DbExpressConnectionFile();
QString DbExpressDriverFile();
