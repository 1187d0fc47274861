#pragma once
#include "platform/data/Connection.h"
#include <QStringList>

// The ADO route: an ODBC connection string opened with QODBC.
class TADOConnection : public TCustomConnection {
    Q_OBJECT
public:
    explicit TADOConnection(QObject* owner = nullptr);
    QString ConnectionString;
    void Open(const QString& user, const QString& password);
    QString DisplayName() const override;
};

// The dbExpress route: a named connection of the connection file, whose driver's
// section in the driver file names the Qt SQL driver plugin file (LibraryName,
// loaded from the Qt plugin folder only), the driver key (GetDriverFunc) and the
// client library (VendorLib), which must load before the plugin is touched.
class TSQLConnection : public TCustomConnection {
    Q_OBJECT
public:
    explicit TSQLConnection(QObject* owner = nullptr);
    QString ConnectionName;
    // Filled from the files by LoadParams (or set directly).
    QString DriverName, GetDriverFunc, LibraryName, VendorLib;
    QStringList Params;  // "key=value" lines of the connection's section
    void LoadParams();
    // Connects with the login; "User_Name" and "Password" of Params give way to it.
    void Open(const QString& user, const QString& password);
    QString DisplayName() const override;
};

// The dbExpress files: QM_DBX_CONNECTIONS and QM_DBX_DRIVERS, else
// "dbxconnections.ini" and "dbxdrivers.ini" of the program folder.
QString DbExpressConnectionFile();
QString DbExpressDriverFile();
// The value of a key of an INI file's section; empty when any of them is missing.
QString ReadIniValue(const QString& file, const QString& section, const QString& key);
