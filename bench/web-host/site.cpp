// Lays out the site the web-host benchmark serves: a program folder with the alias
// WEBDB on the test PostgreSQL, released to a publishing folder with the program's
// own extension, and in the database the application's tables with the user
// 王小明 (password "secret") of the group 销售部 and a repository tree of 5,020
// disks and folders with rights.
// Usage: bench-web-host-site PROGRAM_SOURCE PUBLISH_DIR
// (QM_PROGRAM_DIR names the program folder to make, QM_TEST_PG_ENV the server).
#include "support/TestPg.h"
#include "WebBenchSite.h"
#include "core/repository/store/RepositoryRows.h"
#include "core/schema/systables/PasswordHash.h"
#include "platform/data/Query.h"
#include "platform/base/Exception.h"
#include "platform/base/Gbk.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

const QString Alias = TWebBenchSite::Alias;

void Exec(const QString& sql, const QVariantList& values = {}, TFieldType lastType = ftString)
{
    TQuery q;
    q.SetDatabaseName(Alias);
    q.SetSQL(sql);
    for (int i = 0; i < values.size(); ++i) {
        q.Params()[i].DataType = i + 1 == values.size() ? lastType : ftString;
        q.Params()[i].Value = values[i];
    }
    q.ExecSQL();
}

// 20 disks, each with 50 folders of 4 sub-folders: every fourth disk is the
// group's, every fifth folder the role's.
QByteArray TreeText()
{
    QString text;
    int time = 0;
    for (int disk = 0; disk < 20; ++disk) {
        text += QStringLiteral("1/盘%1|738000/%2*%3\r\n").arg(disk).arg(++time).arg(disk % 4 == 0 ? QStringLiteral("销售部") : QString());
        for (int folder = 0; folder < 50; ++folder) {
            text += QStringLiteral("2/目录%1|738000/%2*%3\r\n").arg(folder).arg(++time).arg(folder % 5 == 0 ? QStringLiteral("|用户") : QString());
            for (int sub = 0; sub < 4; ++sub)
                text += QStringLiteral("3/子目录%1|738000/%2*\r\n").arg(sub).arg(++time);
        }
    }
    return UnicodeToGbk(text);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: bench-web-host-site PROGRAM_SOURCE PUBLISH_DIR\n");
        return 2;
    }
    QString why;
    const auto pg = TTestPg::Read(&why);
    if (!pg) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }
    try {
        const TWebBenchSite site(args[1], args[2], *pg);
        // The rows of an earlier run go first.
        Exec(QStringLiteral("delete from QM__USER"));
        Exec(QStringLiteral("delete from QM__GROUP"));
        Exec(QStringLiteral("delete from QM__ORGAN where A1 = 'QM__ORDER'"));
        Exec(QStringLiteral("delete from QM__SESSION where A1 like '*f%'"));
        Exec(QStringLiteral("insert into QM__USER (A1, A2, A3) values (:1, :2, :3)"),
             {QStringLiteral("王小明"), HashPassword(QStringLiteral("secret")), QStringLiteral("用户")});
        Exec(QStringLiteral("insert into QM__GROUP (A1, A2) values (:1, :2)"), {QStringLiteral("销售部"), QStringLiteral("张三;王小明")});
        Exec(QStringLiteral("insert into QM__ORGAN (A1, A2) values ('QM__ORDER', :1)"), {TreeText()}, ftBlob);
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
        return 1;
    }
    return 0;
}
