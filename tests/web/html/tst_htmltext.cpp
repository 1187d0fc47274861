// Texts written into HTML and script: what a browser reads back is what was stored,
// and no stored text can end the element or literal it stands in.
#include "web/html/ContentDisposition.h"
#include "web/html/FileTypeNames.h"
#include "web/html/HtmlText.h"

#include <QJSEngine>
#include <QtTest>

// Checks the helpers that put text into HTML, script literals, download headers and file lists,
// comparing each result with an exact expected string. Rows added in a _data slot reach the slot
// of the same name through QFETCH, which looks them up by column name, so names and types must
// agree on both sides. Script literals are also evaluated by a JavaScript engine, which shows the
// value a script receives and not just the escaped form.
class TestHtmlText : public QObject {
    Q_OBJECT
private slots:
    void htmlText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("html");
        QTest::newRow("markup") << "<b a=\"1\">" << "&lt;b a=&quot;1&quot;&gt;";
        // The & of an entity already in the text is escaped as well, so the browser shows &lt; as
        // stored and not a < sign.
        QTest::newRow("ampersand kept readable") << "A&B &lt;" << "A&amp;B &amp;lt;";
        // CR LF gives one break, not two; a lone CR passes through unchanged.
        QTest::newRow("line ends") << "a\r\nb\nc\rd" << "a<br>b<br>c\rd";
        QTest::newRow("chinese and quote") << "北京'海淀" << "北京'海淀";
    }
    void htmlText()
    {
        QFETCH(QString, text);
        QFETCH(QString, html);
        QCOMPARE(EscapeHtmlText(text), html);
    }

    // A script reads every literal back unchanged in either kind of quotes, and a
    // literal inside a script element never closes it.
    void scriptStringReadsBack_data()
    {
        QTest::addColumn<QString>("text");
        // The final backslash would escape the closing quote if it went in as it is.
        QTest::newRow("quotes and backslash") << "it's \"x\" \\n \\";
        QTest::newRow("end of script") << "</script><script>alert(1)</script>";
        QTest::newRow("line ends") << "a\r\nb\nc\u2028d";
        QTest::newRow("markers") << "&??ET&??OB|*0|海淀&!^北京";
    }
    void scriptStringReadsBack()
    {
        QFETCH(QString, text);
        const QString literal = EscapeScriptString(text);
        // An HTML parser ends a script element at its end tag even inside a quoted literal, which
        // evaluating the literal alone would not reveal.
        QVERIFY(!literal.contains(QLatin1String("</")));
        QVERIFY(!literal.contains(u'\n') && !literal.contains(u'\r'));
        QJSEngine engine;
        for (QChar quote : {u'\'', u'"'}) {
            const QJSValue value = engine.evaluate(quote + literal + quote);
            QVERIFY2(!value.isError(), qPrintable(value.toString()));
            QCOMPARE(value.toString(), text);
        }
    }

    void captionsAndPictures()
    {
        QCOMPARE(StripAccelForScript(QStringLiteral("确定(&O)"), false), QStringLiteral("确定"));
        QCOMPARE(StripAccelForScript(QStringLiteral("取消"), false), QStringLiteral("取消"));
        QCOMPARE(StripAccelForScript(QStringLiteral("甲'乙(&A)"), true), QStringLiteral("甲\\'乙"));
        QCOMPARE(MakeImageTag(QStringLiteral("disk.gif")), QStringLiteral("<img src=\"../images/disk.gif\">"));
    }

    // A stored name never ends the header nor breaks its quotes; browsers get it whole.
    void contentDisposition()
    {
        // In the plain filename each Chinese character, quote and semicolon becomes "_", while
        // filename* keeps them percent-encoded as UTF-8. CR and LF are dropped from both.
        QCOMPARE(ContentDisposition(QStringLiteral("attachment"), QStringLiteral("报表 \"a\";b\r\nX: 1.xlsx")),
                 QStringLiteral("attachment; filename=\"__ _a__bX: 1.xlsx\"; filename*=UTF-8''"
                                "%E6%8A%A5%E8%A1%A8%20%22a%22%3BbX%3A%201.xlsx"));
    }

    void fileTypes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("type");
        QTest::newRow("query") << "月报.qry" << "query.gif" << "查询文件";
        QTest::newRow("last extension counts") << "a.qry.Db" << "data.gif" << "数据表";
        QTest::newRow("snapshot") << "x.DBD" << "data.gif" << "数据文件";
        QTest::newRow("zip") << "a.zip" << "rar.gif" << "压缩文件";
        QTest::newRow("html") << "a.Html" << "html.gif" << "HTML 文档";
        // The default icon goes with a type name made from the upper-cased extension.
        QTest::newRow("other") << "a.pdf" << "default.gif" << "PDF 文件";
        QTest::newRow("none") << "说明" << "default.gif" << "文件";
    }
    void fileTypes()
    {
        QFETCH(QString, name);
        QFETCH(QString, icon);
        QFETCH(QString, type);
        QCOMPARE(IconFileForExtension(name), icon);
        QCOMPARE(TypeNameForExtension(name), type);
    }
};

QTEST_GUILESS_MAIN(TestHtmlText)
#include "tst_htmltext.moc"
