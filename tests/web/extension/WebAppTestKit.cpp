/*
 * Fills a test site's database, reads it back beside the running hosts, and gives the cases
 * helpers for pages and raw answers. Prepare publishes, creates the system tables, then inserts
 * users, groups and the tree; the rows need the tables, so that order has to stay. SetTree and
 * Column are the free functions SetStoredTree and ColumnValues bound to the alias WEBDB, while the
 * free ones serve a caller with another alias.
 */
#include "WebAppTestKit.h"
#include "web/application/WebSystemTables.h"
#include "core/repository/store/RepositoryRows.h"
#include "core/schema/systables/PasswordHash.h"
#include "core/common/db/TableCreation.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/base/Gbk.h"

#include <QRegularExpression>
#include <QtTest>

namespace {
const QString Alias = QStringLiteral("WEBDB");
}

bool TWebAppSite::Prepare(QString* why)
{
    RealExtension = true;
    if (!Publish(why))
        return false;
    // The tables are made here and not left to a host's first request, since the rows below need
    // them before a host runs.
    for (const TSystemTableEntry& table : WebSystemTables())
        EnsureSystemTable(Alias, table.Name, table.Spec, table.AddDualRow);
    const QString insertUser = QStringLiteral("insert into QM__USER (A1, A2, A3) values (:1, :2, :3)");
    ExecWithValues(Alias, insertUser, {QStringLiteral("admin"), HashPassword(QStringLiteral("adminpw")), QStringLiteral("管理员")});
    ExecWithValues(Alias, insertUser, {QStringLiteral("old"), QStringLiteral("oldpw"), QStringLiteral("用户")});
    ExecWithValues(Alias, insertUser, {QStringLiteral("guest"), HashPassword(QStringLiteral("guestpw")), QStringLiteral("来宾")});
    const QString insertGroup = QStringLiteral("insert into QM__GROUP (A1, A2) values (:1, :2)");
    ExecWithValues(Alias, insertGroup, {QStringLiteral("管理组"), QStringLiteral("Admin")});
    // Members are parted by semicolons and compared without regard to case: x;OLD;y holds the user
    // old, as CheckLoginTable expects.
    ExecWithValues(Alias, insertGroup, {QStringLiteral("普通组"), QStringLiteral("x;OLD;y")});
    SetTree({QStringLiteral("1/公共盘|738000/1000*普通组"), QStringLiteral("2/报表|738000/2000*"),
             QStringLiteral("1/管理盘|738000/3000*|管理员")});
    return true;
}

void TWebAppSite::SetTree(const QStringList& lines)
{
    SetStoredTree(Alias, lines);
}

void SetStoredTree(const QString& alias, const QStringList& lines)
{
    const TRepositoryRows rows(alias);
    QByteArray text;
    // Stored as GBK with CRLF after each line, the last one included.
    for (const QString& line : lines)
        text += UnicodeToGbk(line) + "\r\n";
    const TRepositoryRows::TTreeRow read = rows.ReadTree();
    // With no row yet there is nothing to swap, so the first tree is inserted.
    if (!read.Exists) {
        TQuery q;
        q.SetDatabaseName(alias);
        q.SetSQL(QStringLiteral("insert into QM__ORGAN (A1, A2) values ('QM__ORDER', :1)"));
        q.Params()[0].DataType = ftBlob;
        q.Params()[0].Value = text;
        q.ExecSQL();
        return;
    }
    QVERIFY(rows.SwapTree(read, text));
}

QStringList ColumnValues(const QString& alias, const QString& sql)
{
    TQuery q;
    q.SetDatabaseName(alias);
    q.SetSQL(sql);
    q.Open();
    QStringList out;
    for (q.First(); !q.Eof(); q.Next())
        out.append(q.Fields(0)->AsString());
    return out;
}

QStringList TWebAppSite::Column(const QString& sql)
{
    return ColumnValues(Alias, sql);
}

QString TWebAppSite::StoredPassword(const QString& user)
{
    TQuery q;
    q.SetDatabaseName(Alias);
    q.SetSQL(QStringLiteral("select A2 from QM__USER where A1 = :1"));
    q.Params()[0].DataType = ftString;
    q.Params()[0].Value = user;
    q.Open();
    // An unknown user gives a null string, not an error.
    return q.Eof() ? QString() : q.Fields(0)->AsString();
}

TWebReply LogInAs(TWebBrowser& browser, const QString& user, const QString& password, const QString& wanted)
{
    // The login page's form carries the session's token.
    browser.Get(QStringLiteral("/qmweb/login"));
    return browser.Post(QStringLiteral("/qmweb/login"), {{QStringLiteral("UserName"), user},
                                                         {QStringLiteral("Password"), password},
                                                         {QStringLiteral("page"), wanted}});
}

QStringList DiskItems(const QString& body)
{
    return ListItems(body, QStringLiteral("disks"));
}

QString WithoutToken(const QString& body)
{
    // Takes out the name and value attributes and leaves the rest of the tag; replace works in
    // place, hence the copy of the const body.
    static const QRegularExpression token(QStringLiteral(R"re(name="__qmcsrf" value="[^"]+")re"));
    return QString(body).replace(token, QString());
}

TRawAnswer RawGet(int port, const QString& session, const QString& path)
{
    // Connection: close ends the connection after the answer. The path goes out as it is, so the
    // caller must have escaped it.
    const QByteArray answer = RawExchange(port, "GET " + path.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: QMSESSION="
                                                    + session.toUtf8() + "\r\nConnection: close\r\n\r\n");
    TRawAnswer raw;
    raw.Status = RawStatus(answer);
    const qsizetype end = answer.indexOf("\r\n\r\n");
    // The status line is skipped, and trimmed drops the CR that splitting at LF leaves. A header
    // sent twice keeps its last value.
    for (const QByteArray& line : answer.left(end).split('\n').mid(1)) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            raw.Headers.insert(QString::fromUtf8(line.left(colon)).toLower(), QString::fromUtf8(line.mid(colon + 1)).trimmed());
    }
    // Without the blank line the body stays empty; otherwise it starts behind its four bytes.
    raw.Body = end < 0 ? QByteArray() : answer.mid(end + 4);
    return raw;
}
