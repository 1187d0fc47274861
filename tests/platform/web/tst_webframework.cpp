// The web framework in the process: request parsing, identifiers and tokens, and
// the page template with its script.
#include "platform/web/MultipartBody.h"
#include "platform/web/PageScriptEngine.h"
#include "platform/web/PageTemplate.h"
#include "platform/web/SessionId.h"
#include "platform/web/WebFields.h"
#include "platform/web/WebHttpError.h"
#include "platform/base/Exception.h"

#include <QElapsedTimer>
#include <QSet>
#include <QTest>
#include <optional>

namespace {

// Flattens the fields into one comparable string, in the order Items() gives them and with
// repeated names kept, so k=1&k=2 reads k=1|k=2. Nothing is escaped: a test value holding a '|'
// would look like two fields.
QString FieldsText(const TWebFields& fields)
{
    QStringList out;
    for (const auto& [name, value] : fields.Items())
        out.append(name + u'=' + value);
    return out.join(u'|');
}

} // namespace

// Qt Test calls a slot ending in _data first and then runs the slot of the same name without that
// ending once per row. The class keeps no members, so every test builds its own fields, engine and
// model and can be run alone.
class TstWebFramework : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void urlEncodedFields_data();
    void urlEncodedFields();
    void multipartBodies_data();
    void multipartBodies();
    void sessionIdsAreUniqueAndStoredOnlyAsHashes();
    void tokensGoIntoOurPostFormsOnly_data();
    void tokensGoIntoOurPostFormsOnly();
    void templateTagsAndScript();
    void loopingScriptIsStoppedAndTheEngineServesOn();
    void tooManyFieldsAreRefused();
};

void TstWebFramework::urlEncodedFields_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("fields");
    QTest::newRow("plain") << QByteArray("a=1&b=2") << "a=1|b=2";
    QTest::newRow("blanks and escapes") << QByteArray("q=x+y%26z&n=%E4%B8%AD") << "q=x y&z|n=中";
    // A name without '=' is still a field, with an empty value, while an empty pair is none: the
    // pieces are "", "flag", "" and "x=", and two fields come out.
    QTest::newRow("no value, empty pairs") << QByteArray("&flag&&x=") << "flag=|x=";
    // Nothing follows the first '%', "zz" is not hexadecimal and "%4" is one digit short. All
    // three stay as text, so bad escapes neither lose characters nor refuse the request.
    QTest::newRow("a broken escape stays") << QByteArray("p=100%&r=%zz%4") << "p=100%|r=%zz%4";
    QTest::newRow("the same name twice") << QByteArray("k=1&k=2") << "k=1|k=2";
    // The expected text is put together around QChar(0), since a NUL inside a plain literal would
    // end the string there. The decoded value has three characters.
    QTest::newRow("an encoded NUL is a character") << QByteArray("z=a%00b") << QString(QStringLiteral("z=a") + QChar(0) + QStringLiteral("b"));
    QTest::newRow("nothing") << QByteArray() << "";
}

void TstWebFramework::urlEncodedFields()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, fields);
    TWebFields parsed;
    ParseUrlEncoded(text, parsed);
    QCOMPARE(FieldsText(parsed), fields);
    // The row spells the name k and it is asked for as K. When found, both values must come back
    // in the order they arrived.
    if (parsed.Contains(QStringLiteral("K")))
        QCOMPARE(parsed.Values(QStringLiteral("K")), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
}

// Fills each parser to exactly MaxWebFields, which is accepted, and then goes one past it, which
// must throw. The limit belongs to one parse: two full parses into the same object leave twice the
// maximum in it.
void TstWebFramework::tooManyFieldsAreRefused()
{
    QByteArray form, multipart;
    for (int i = 0; i < MaxWebFields; ++i) {
        // Every pair ends with '&', so "last=1" can be appended later as exactly one field more.
        // The trailing '&' adds no field of its own.
        form += "f" + QByteArray::number(i) + "=1&";
        multipart += "--m\r\nContent-Disposition: form-data; name=\"f" + QByteArray::number(i) + "\"\r\n\r\n1\r\n";
    }
    TWebFields fields;
    QList<TWebUploadedFile> files;
    ParseUrlEncoded(form, fields);
    // The loop leaves the multipart text without its closing delimiter, so it can be closed here
    // at the limit and be continued with another part below.
    ParseMultipartBody(multipart + "--m--", "m", fields, files);
    QCOMPARE(fields.Count(), 2 * MaxWebFields);
    TWebFields more;
    QVERIFY_THROWS_EXCEPTION(EWebHttpError, ParseUrlEncoded(form + "last=1", more));
    QVERIFY_THROWS_EXCEPTION(EWebHttpError, ParseMultipartBody(multipart + "--m\r\nContent-Disposition: form-data; name=\"last\"\r\n\r\n1\r\n--m--", "m", more, files));
}

// The files column lists field name, file name, content type and size in bytes, joined by ':', and
// is empty where no file is expected.
void TstWebFramework::multipartBodies_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("fields");  // "!" for a refused body
    QTest::addColumn<QString>("files");
    const QByteArray type = "multipart/form-data; boundary=b1";
    // The folders in the client's file name are dropped, leaving x.txt. The size is 5 + 2 + 5 =
    // 12: the line break inside the content counts, the one before the closing delimiter belongs
    // to the delimiter.
    QTest::newRow("fields and a file")
        << type
        << QByteArray("--b1\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n"
                      "--b1\r\nContent-Disposition: form-data; name=\"up\"; filename=\"../../x.txt\"\r\nContent-Type: text/plain\r\n\r\n"
                      "line1\r\nline2\r\n--b1--\r\n")
        << "a=1" << "up:x.txt:text/plain:12";
    // Type and header names are matched whatever their case, and text before the first delimiter
    // is ignored. A file box sent with no name and no content gives neither a field nor a file. A
    // value may begin like a delimiter as long as the line goes on differently, and a ';' inside
    // quotes does not end the name.
    QTest::newRow("quoted boundary, preamble, an empty file box")
        << QByteArray("Multipart/Form-Data; boundary=\"b 2\"")
        << QByteArray("preamble\r\n--b 2\r\ncontent-disposition: form-data; name=\"f\"; filename=\"\"\r\n\r\n\r\n"
                      "--b 2\r\nContent-Disposition: form-data; name=\"x;y\"\r\n\r\n--b 2 is no delimiter here\r\n--b 2--")
        << "x;y=--b 2 is no delimiter here" << "";
    // Without the closing delimiter the value may have been cut short, so the whole body is
    // refused instead of keeping a possibly partial field.
    QTest::newRow("no closing delimiter")
        << type << QByteArray("--b1\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1") << "!" << "";
    QTest::newRow("no delimiter at all") << type << QByteArray("a=1") << "!" << "";
    QTest::newRow("a part without headers")
        << type << QByteArray("--b1\r\n\r\n1\r\n--b1--") << "!" << "";
    QTest::newRow("a part without a name")
        << type << QByteArray("--b1\r\nContent-Disposition: form-data\r\n\r\n1\r\n--b1--") << "!" << "";
    QTest::newRow("an unclosed quote")
        << type << QByteArray("--b1\r\nContent-Disposition: form-data; name=\"a\r\n\r\n1\r\n--b1--") << "!" << "";
    // The blank line that ends a part's headers does not come in 9000 further bytes, so there is
    // no point at which content could begin.
    QTest::newRow("headers without end")
        << type << QByteArray("--b1\r\nContent-Disposition: form-data; name=\"a\"\r\n") + QByteArray(9000, 'h') << "!" << "";
}

void TstWebFramework::multipartBodies()
{
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(QString, fields);
    QFETCH(QString, files);
    const QByteArray boundary = MultipartBoundary(contentType);
    // Checked for the refused rows too: their exception must come from the body, not from a
    // boundary that was not found.
    QVERIFY(!boundary.isEmpty());
    TWebFields parsed;
    QList<TWebUploadedFile> uploaded;
    if (fields == u"!") {
        QVERIFY_THROWS_EXCEPTION(EWebHttpError, ParseMultipartBody(body, boundary, parsed, uploaded));
        return;
    }
    ParseMultipartBody(body, boundary, parsed, uploaded);
    QCOMPARE(FieldsText(parsed), fields);
    QStringList fileText;
    for (const TWebUploadedFile& file : uploaded)
        fileText.append(QStringLiteral("%1:%2:%3:%4").arg(file.FieldName, file.FileName, file.ContentType).arg(file.Data.size()));
    QCOMPARE(fileText.join(u'|'), files);
}

void TstWebFramework::sessionIdsAreUniqueAndStoredOnlyAsHashes()
{
    QSet<QString> seen;
    for (int i = 0; i < 100000; ++i) {
        const QString id = NewSessionId();
        QVERIFY(IsWellFormedSessionId(id));
        seen.insert(id);
    }
    QCOMPARE(seen.size(), 100000);
    // Any of the identifiers will do. Its hash has a fixed length of 64 and must not contain the
    // identifier as text.
    const QString id = *seen.begin();
    const QString hash = SessionIdHash(id);
    QCOMPARE(hash.size(), 64);
    QVERIFY(!hash.contains(id));
    // Near misses: the right length but with capitals, one character short, one too many, and a
    // path. The empty string stands for a visitor without a cookie value.
    for (const QString& bad : {QString(), QStringLiteral("0123456789ABCDEF0123456789abcdef"), QString(31, u'a'),
                               QString(33, u'a'), QStringLiteral("../../../../../../../../../etc/pa")})
        QVERIFY(!IsWellFormedSessionId(bad));

    // A token is bound to both the key and the session identifier. The checks below change one
    // input at a time, so each shows that this input alone is enough to spoil the token.
    const QByteArray key(32, 'k');
    const QString token = CsrfToken(key, id);
    QVERIFY(IsValidCsrfToken(key, id, token));
    QVERIFY(!IsValidCsrfToken(key, NewSessionId(), token));
    QVERIFY(!IsValidCsrfToken(QByteArray(32, 'x'), id, token));
    QVERIFY(!IsValidCsrfToken(key, id, token.chopped(1)));
    // Even the token computed with the empty key is refused, so a missing key means that no token
    // is accepted rather than one that needs no secret to make.
    QVERIFY(!IsValidCsrfToken(QByteArray(), id, CsrfToken(QByteArray(), id)));
}

void TstWebFramework::tokensGoIntoOurPostFormsOnly_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("tokens");
    QTest::newRow("a post form") << "<form method=\"post\" action=\"/qmweb/login\"></form>" << 1;
    // HTML sends a form without an action back to the page's own address, so it counts as ours.
    QTest::newRow("capitals, no quotes, no action") << "<FORM METHOD=POST></FORM>" << 1;
    QTest::newRow("relative action") << "<form action='query?x=1' method='Post'>" << 1;
    // A get form puts its fields into the URL, where a token would end up in histories and logs. A
    // form without a method is a get form by the HTML rules, hence the next row.
    QTest::newRow("a get form") << "<form method=\"get\" action=\"/qmweb/query\">" << 0;
    QTest::newRow("no method") << "<form action=\"/qmweb/query\">" << 0;
    QTest::newRow("another site") << "<form method=\"post\" action=\"https://elsewhere.example/x\">" << 0;
    // The action begins with a slash like a local path, but two slashes name another host, which
    // would receive the token.
    QTest::newRow("another site, no scheme") << "<form method=\"post\" action=\"//elsewhere.example/x\">" << 0;
    QTest::newRow("a script action") << "<form method=\"post\" action=\"javascript:go()\">" << 0;
    QTest::newRow("two forms") << "<form method=post></form><p>x</p><form method=post action=a></form>" << 2;
    QTest::newRow("formation is no form") << "<formation method=post>" << 0;
}

void TstWebFramework::tokensGoIntoOurPostFormsOnly()
{
    QFETCH(QString, html);
    QFETCH(int, tokens);
    const QString out = InsertCsrfField(html, QStringLiteral("TOKEN"));
    QCOMPARE(out.count(QStringLiteral("<input type=\"hidden\" name=\"__qmcsrf\" value=\"TOKEN\">")), tokens);
    // Taking the inserted fields out again must give the input unchanged, so the insertion may not
    // tidy, reorder or re-case the HTML around it.
    QString back = out;
    back.remove(QStringLiteral("<input type=\"hidden\" name=\"__qmcsrf\" value=\"TOKEN\">"));
    QCOMPARE(back, html);
}

void TstWebFramework::templateTagsAndScript()
{
    // Numbers the bodies as they are made: body1, body2 and so on in the output tell how often the
    // page's body really ran.
    int calls = 0;
    const std::function<QString()> body = [&] { return QStringLiteral("<b>body%1</b>").arg(++calls); };
    TScriptModel model;
    model.ApplicationTitle = QStringLiteral("应用");
    model.PageName = QStringLiteral("test");
    model.PageTitle = QStringLiteral("测试");
    model.Pages = {{QStringLiteral("qmmain"), QStringLiteral("首页"), QStringLiteral("/qmweb/qmmain")},
                   {QStringLiteral("test"), QStringLiteral("测试"), QStringLiteral("/qmweb/test")}};
    model.LoggedIn = true;
    model.DisplayName = QStringLiteral("<i>王</i>");

    // Without script: the tags only, the body made once.
    QString out;
    std::optional<QString> made;
    // Makes the body at the first call and repeats it from made afterwards. Resetting made lets
    // the next run make a new one.
    const std::function<QString()> once = [&] { return made ? *made : *(made = body()); };
    // The tag's name and attributes do not matter here: both tags take the same body1. The
    // expected output stops at the second '-', because the unclosed script mark and what follows
    // it give no HTML chunk.
    const TPageTemplate plain(QStringLiteral("<#A x=1>-<#B>-<% not a tag <#"));
    for (const TTemplateChunk& chunk : plain.Chunks())
        if (chunk.Kind == TTemplateChunk::Html)
            AppendWithTags(out, chunk.Text, once);
    QCOMPARE(out, QStringLiteral("<b>body1</b>-<b>body1</b>-"));

    TPageScriptEngine engine;
    const TPageTemplate page(QStringLiteral(
        "<h1><%= Page.Title %></h1><% for (var i = 0; i < Pages.length; ++i) { %>[<%= Pages[i].Name %>:<%= Pages[i].HREF %>]<% } %>"
        "<#Body><%= EndUser.DisplayName %>|<% Response.Write(EndUser.DisplayName) %>|<%= EndUser.LoggedIn %>|<#Again>"
        "<%= Application.Title %>"));
    made.reset();
    const QString result = engine.Run(QStringLiteral("k1"), QStringLiteral("T.html"), page, model, once, 2000);
    // The same name shows both ways out: <%= %> escapes it to &lt;i&gt;, Response.Write puts it in
    // raw. The body tags are not escaped either, and both show body2.
    QCOMPARE(result, QStringLiteral("<h1>测试</h1>[qmmain:/qmweb/qmmain][test:/qmweb/test]<b>body2</b>&lt;i&gt;王&lt;/i&gt;|<i>王</i>|true|<b>body2</b>应用"));

    // A script error names the template and its line; a failing body is the body's failure.
    const TPageTemplate broken(QStringLiteral("ok\n<% var = ; %>"));
    try {
        engine.Run(QStringLiteral("k2"), QStringLiteral("Broken.html"), broken, model, once, 2000);
        QFAIL("no error");
    } catch (const Exception& e) {
        QVERIFY2(e.Message().startsWith(QStringLiteral("页面模板 [Broken.html] 的脚本出错")), qPrintable(e.Message()));
    }
    // The loop has no end of its own, so the body's exception has to break it. Were it swallowed,
    // the run would last until the time limit and report that instead.
    const TPageTemplate tagged(QStringLiteral("<% for (;;) { %><#x><% } %>"));
    const std::function<QString()> failing = [] () -> QString { throw Exception(QStringLiteral("正文出错")); };
    try {
        engine.Run(QStringLiteral("k3"), QStringLiteral("Tagged.html"), tagged, model, failing, 2000);
        QFAIL("no error");
    } catch (const Exception& e) {
        QCOMPARE(e.Message(), QStringLiteral("正文出错"));
    }
    // And the engine serves on.
    made.reset();
    // The body is body3 this time, as long as body2, so the lengths can be compared though the
    // texts differ. The key k1 is used again after two failed runs.
    QCOMPARE(engine.Run(QStringLiteral("k1"), QStringLiteral("T.html"), page, model, once, 2000).size(), result.size());
}

void TstWebFramework::loopingScriptIsStoppedAndTheEngineServesOn()
{
    TPageScriptEngine engine;
    TScriptModel model;
    model.PageName = QStringLiteral("loop");
    const std::function<QString()> body = [] { return QString(); };
    // The loop calls nothing outside the script, so it cannot be stopped from within a callback
    // such as the body or Response.Write.
    const TPageTemplate loop(QStringLiteral("<% var n = 0; while (true) { ++n; } %>"));
    QElapsedTimer clock;
    clock.start();
    try {
        engine.Run(QStringLiteral("loop"), QStringLiteral("Loop.html"), loop, model, body, 300);
        QFAIL("not stopped");
    } catch (const Exception& e) {
        // The limit given is 300 ms; the message speaks of whole seconds and says 1, not 0.
        QCOMPARE(e.Message(), QStringLiteral("页面 [loop] 的脚本运行超过 1 秒,已被终止."));
    }
    // The lower bound shows that the script had its full time, the upper one leaves room for a
    // slow machine.
    QVERIFY(clock.elapsed() >= 300 && clock.elapsed() < 5000);
    const TPageTemplate quick(QStringLiteral("<%= 6 * 7 %>"));
    // Runs several times on the same engine: a stop request left over from the loop would end one
    // of these short scripts too.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(engine.Run(QStringLiteral("quick"), QStringLiteral("Quick.html"), quick, model, body, 300), QStringLiteral("42"));
}

QTEST_GUILESS_MAIN(TstWebFramework)
#include "tst_webframework.moc"
