/*
 * Checks the text that says who may use a disk or folder: group names, a bar, then role names,
 * with commas between the names. ReadFolderRights splits it into two lists, FolderRightsGrant
 * holds a user's groups and role against them, and WriteFolderRights joins the lists again. The
 * writer throws for a name holding one of the separators, or a line break, so that what it writes
 * can be read back.
 */
#include "core/common/FolderRights.h"
#include "platform/base/Exception.h"
#include <QTest>

// The rights text of a disk or folder: how it is read, whom it grants, and which
// names it cannot hold.
class TstFolderRights : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void read_data();
    void read();
    void grant_data();
    void grant();
    void writeRoundTrip();
    void namesTheTextCannotHoldAreRefused_data();
    void namesTheTextCannotHoldAreRefused();
};

void TstFolderRights::read_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QStringList>("roles");
    QTest::newRow("empty") << "" << QStringList() << QStringList();
    QTest::newRow("group and role") << "G|R" << QStringList{"G"} << QStringList{"R"};
    // The bar at the end matters: it makes the names groups only and leaves the roles empty.
    QTest::newRow("two groups, no role") << "G1,G2|" << QStringList{"G1", "G2"} << QStringList();
    QTest::newRow("role only") << "|管理员" << QStringList() << QStringList{"管理员"};
    // Without a bar the same names count as groups and as roles.
    QTest::newRow("no bar: both") << "A,B" << QStringList{"A", "B"} << QStringList{"A", "B"};
    QTest::newRow("empty pieces") << ",G,,|,R," << QStringList{"G"} << QStringList{"R"};
    QTest::newRow("only separators") << ",,|," << QStringList() << QStringList();
    // Only the first bar separates; a later one stays in the role's name.
    QTest::newRow("second bar is a role's") << "G|R|S" << QStringList{"G"} << QStringList{"R|S"};
}

void TstFolderRights::read()
{
    QFETCH(QString, text);
    QFETCH(QStringList, groups);
    QFETCH(QStringList, roles);
    const TFolderRights rights = ReadFolderRights(text);
    QCOMPARE(rights.Groups, groups);
    QCOMPARE(rights.Roles, roles);
}

void TstFolderRights::grant_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("userGroups");
    QTest::addColumn<QString>("role");
    QTest::addColumn<bool>("granted");
    QTest::newRow("second of two groups") << "G1,G2|" << QStringList{"G2"} << "来宾" << true;
    // Group names are compared without regard to case.
    QTest::newRow("group in another case") << "Sales|" << QStringList{"SALES"} << "" << true;
    QTest::newRow("role only: administrator") << "|管理员" << QStringList{"G1"} << "管理员" << true;
    QTest::newRow("role only: someone else") << "|管理员" << QStringList{"G1"} << "操作员" << false;
    // A name before the bar is a group only, so a user whose role has the same name gets nothing
    // from it.
    QTest::newRow("role named as group") << "管理员|" << QStringList() << "管理员" << false;
    QTest::newRow("no bar: role") << "管理员" << QStringList() << "管理员" << true;
    QTest::newRow("no bar: group") << "G1" << QStringList{"G1"} << "" << true;
    // An empty piece names nobody: a user without a role or group gains nothing.
    QTest::newRow("empty pieces, no role") << "|," << QStringList() << "" << false;
    // Empty pieces are dropped on reading, so a user's empty group name finds nothing to equal.
    QTest::newRow("empty group piece, empty group") << ",,|R" << QStringList{""} << "" << false;
    QTest::newRow("empty rights") << "" << QStringList{""} << "" << false;
    QTest::newRow("no groups, no role") << "G|R" << QStringList() << "" << false;
}

// Goes through ReadFolderRights, so the rows test the reading and the granting together.
void TstFolderRights::grant()
{
    QFETCH(QString, text);
    QFETCH(QStringList, userGroups);
    QFETCH(QString, role);
    QFETCH(bool, granted);
    QCOMPARE(FolderRightsGrant(ReadFolderRights(text), userGroups, role), granted);
}

void TstFolderRights::writeRoundTrip()
{
    // The bar is written even without roles; as G1,G2 the text would read back as two groups and
    // two roles.
    QCOMPARE(WriteFolderRights({{"G1", "G2"}, {}}), QStringLiteral("G1,G2|"));
    QCOMPARE(WriteFolderRights({{}, {}}), QStringLiteral("|"));
    const TFolderRights rights{{"销售部", "G"}, {"管理员"}};
    QCOMPARE(WriteFolderRights(rights), QStringLiteral("销售部,G|管理员"));
    QCOMPARE(ReadFolderRights(WriteFolderRights(rights)), rights);
}

void TstFolderRights::namesTheTextCannotHoldAreRefused_data()
{
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QStringList>("roles");
    QTest::addColumn<QString>("bad");
    // Written as it stands, this name would read back as two groups.
    QTest::newRow("comma in a group") << QStringList{"G", "甲,乙"} << QStringList() << "甲,乙";
    QTest::newRow("bar in a group") << QStringList{"甲|乙"} << QStringList() << "甲|乙";
    // Refused although the reader would keep a bar inside a role's name: the rule is the same for
    // groups and roles.
    QTest::newRow("bar in a role") << QStringList() << QStringList{"管|理"} << "管|理";
    QTest::newRow("line break in a role") << QStringList() << QStringList{"管\r\n理"} << "管\r\n理";
}

void TstFolderRights::namesTheTextCannotHoldAreRefused()
{
    QFETCH(QStringList, groups);
    QFETCH(QStringList, roles);
    QFETCH(QString, bad);
    // Caught by hand because the message is compared too: it has to name the very name that was
    // refused. QFAIL is reached only when nothing was thrown.
    try {
        WriteFolderRights({groups, roles});
        QFAIL("a name the text cannot hold was written");
    } catch (const Exception& e) {
        QCOMPARE(e.Message(), QStringLiteral("名称 [%1] 非法.").arg(bad));
    }
    QVERIFY_THROWS_EXCEPTION(Exception, CheckRightsName(bad));
    // Passes by not throwing: blanks and round brackets are allowed in a name.
    CheckRightsName(QStringLiteral("销售部 (北京)"));
}

QTEST_MAIN(TstFolderRights)
#include "tst_FolderRights.moc"
