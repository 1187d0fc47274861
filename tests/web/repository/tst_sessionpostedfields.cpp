// The fields a session keeps from its posts: a post of huge or countless fields
// never grows the session without bound, and what the caps leave out is whole
// names, the oldest first, never a name's older value in place of its new one.
#include "web/repository/SessionPostedFields.h"

#include <QtTest>

namespace {

// count lines "<prefix><i>=<value>" from first on.
QStringList Named(const QString& prefix, int first, int count, const QString& value = QStringLiteral("v"))
{
    QStringList lines;
    for (int i = first; i < first + count; ++i)
        lines << prefix + QString::number(i) + u'=' + value;
    return lines;
}

// count lines of one name.
QStringList Repeated(const QString& name, int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << name + u'=' + QString::number(i);
    return lines;
}

} // namespace

class TstSessionPostedFields : public QObject {
    Q_OBJECT
private slots:
    void capped_data()
    {
        QTest::addColumn<QStringList>("earlier");
        QTest::addColumn<QStringList>("posted");
        QTest::addColumn<QStringList>("kept");
        const QString a = QStringLiteral("a=1");
        const QString b = QStringLiteral("b=2");
        const QString c = QStringLiteral("c=3");
        // 43,690 characters of three bytes and "t=": the byte cap exactly.
        const QString fits = QStringLiteral("t=") + QString(43690, QChar(0x4E2D));
        const QString over = fits + u'x';
        const QString huge = QStringLiteral("big=") + QString(10 * 1024 * 1024, u'x');

        QTest::newRow("a huge value goes, and its older value with it")
            << QStringList{a, QStringLiteral("big=old"), b} << QStringList{huge, c} << QStringList{a, b, c};
        QTest::newRow("the byte cap exactly is kept, the earlier line no longer fits")
            << QStringList{a} << QStringList{fits} << QStringList{fits};
        QTest::newRow("one byte over the cap leaves the earlier line")
            << QStringList{a} << QStringList{over} << QStringList{a};
        QTest::newRow("countless names: those posted first that fit")
            << QStringList{a} << Named(QStringLiteral("n"), 0, 5000) << Named(QStringLiteral("n"), 0, 4000);
        QTest::newRow("earlier names go oldest first")
            << Named(QStringLiteral("o"), 0, 3500) << Named(QStringLiteral("p"), 0, 1000)
            << Named(QStringLiteral("o"), 500, 3000) + Named(QStringLiteral("p"), 0, 1000);
        // m's ten lines need ten places where nine are left: none of them stays.
        QTest::newRow("an earlier name keeps all of its lines or none")
            << Repeated(QStringLiteral("m"), 10) + Named(QStringLiteral("x"), 0, 3990) << QStringList{a}
            << Named(QStringLiteral("x"), 0, 3990) + QStringList{a};
        QTest::newRow("a posted choice of too many lines goes whole, the others stay")
            << QStringList{QStringLiteral("ck=old"), b} << Repeated(QStringLiteral("ck"), 4001) + QStringList{c}
            << QStringList{b, c};
        // An earlier name that last came after a newer one still counts as the newer.
        QTest::newRow("a name's last line places it")
            << QStringList{QStringLiteral("y=1")} + Named(QStringLiteral("x"), 0, 3998) + QStringList{QStringLiteral("y=2")}
            << QStringList{c} << QStringList{QStringLiteral("y=1")} + Named(QStringLiteral("x"), 1, 3997)
                                   + QStringList{QStringLiteral("y=2"), c};
    }
    void capped()
    {
        QFETCH(QStringList, earlier);
        QFETCH(QStringList, posted);
        QFETCH(QStringList, kept);
        const QStringList merged = MergePostedFields(earlier, posted);
        QCOMPARE(merged.size(), kept.size());
        QVERIFY(merged == kept);
        qsizetype bytes = 0;
        for (const QString& line : merged)
            bytes += line.toUtf8().size();
        QVERIFY(merged.size() <= SessionFieldsMaxLines && bytes <= SessionFieldsMaxBytes);
    }
};

QTEST_GUILESS_MAIN(TstSessionPostedFields)
#include "tst_sessionpostedfields.moc"
