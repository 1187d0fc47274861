#pragma once
#include "WebHostTestKit.h"
#include <QMap>
#include <QString>
#include <QStringList>

// A site that serves the program's own extension, with users, groups and a
// repository tree in its database:
//   admin / adminpw (管理员, a hash) in 管理组
//   old / oldpw (用户, stored in the clear, as an older program left it) in 普通组
//   guest / guestpw (来宾)
// and the disks 公共盘 (普通组) and 管理盘 (|管理员).
class TWebAppSite : public TWebTestSite {
public:
    // Publishes the site with the tables and rows above; false with the reason.
    bool Prepare(QString* why);
    // The stored folder tree replaced by these lines ("level/name|date/time*rights").
    void SetTree(const QStringList& lines);
    QStringList Column(const QString& sql);
    QString StoredPassword(const QString& user);
};

// The stored folder tree of a database replaced by these lines.
void SetStoredTree(const QString& alias, const QStringList& lines);
// The first column of every row a query on the alias gives, as texts.
QStringList ColumnValues(const QString& alias, const QString& sql);

// Logs in through the login form; the reply of the post.
TWebReply LogInAs(TWebBrowser& browser, const QString& user, const QString& password,
                  const QString& wanted = QStringLiteral("qmmain"));
// The items of a list of the main page.
QStringList DiskItems(const QString& body);
// The page without its form token, which changes with the session.
QString WithoutToken(const QString& body);

// An answer taken apart whole: its status, headers (names in lower case) and bytes,
// for answers that are no page (pictures, workbooks).
struct TRawAnswer {
    int Status = 0;
    QMap<QString, QString> Headers;
    QByteArray Body;
};
// A GET of the path with the session's cookie.
TRawAnswer RawGet(int port, const QString& session, const QString& path);
