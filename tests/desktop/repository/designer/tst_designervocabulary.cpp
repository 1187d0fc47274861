/*
 * Runs definition documents of five kinds (FRM, QRY, ANA, DBT, TSK) through the application's own
 * readers on a sample database and compares what was read with what the designer's schema offers.
 * A test takes a document from a template or a help page, lets FindDocumentGaps look for missing
 * values, then hands it to RunDocument or to the run function of its kind. The handlers and the
 * workbook are set up once, while folder, alias, dialog set and services are renewed for each data
 * row. Results are looked up in the shared services, so their counts only hold for one run per
 * row.
 */
#include "support/DbTestKit.h"
#include "support/FormTestKit.h"
#include "support/QueryTestKit.h"
#include "support/RepositoryTestKit.h"
#include "support/XlsxFixtures.h"

#include "core/common/DocumentReadLog.h"
#include "core/query/ParseAna.h"
#include "core/query/ParseQuery.h"
#include "core/query/QueryRunners.h"
#include "core/repository/designercore/DesignerElements.h"
#include "core/repository/designercore/DesignerFiles.h"
#include "core/repository/designercore/DesignerSchema.h"
#include "core/repository/designercore/DocumentGaps.h"
#include "core/repository/designercore/TaskDocument.h"
#include "core/repository/designercore/XmlText.h"
#include "core/shell/tasktimer/TaskDocument.h"
#include "desktop/common/ui/ShellOpen.h"
#include "desktop/dataviews/formgrid/FormGrid.h"
#include "desktop/forms/definedform/DefinedForm.h"
#include "desktop/forms/definedform/DefinedFormRunner.h"
#include "desktop/forms/frames/InputFrames.h"
#include "desktop/forms/timeframe/TimeSelectorKind.h"
#include "desktop/forms/treeframes/TreeFrames.h"
#include "desktop/query/spreadsheet/DesktopSpreadsheetBridge.h"
#include "desktop/shell/dialogset/DialogSet.h"
#include "platform/base/Exception.h"
#include "platform/data/AliasRegistry.h"
#include "platform/data/DataSet.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextDocumentFragment>
#include <QUrl>

// The designer's definition files against the readers of each document kind. A
// document with one element of every type the schema offers, each with its defaults
// (what the designer's 增加节点 makes), and the required values filled for the sample
// database, is run by the real readers with the read log on: every attribute a
// reader reads must have its row in the schema, of a kind that gives the reader what
// it can read, required where the reader refuses an empty text, with a default that
// reads as the reader reads a missing attribute; and every attribute the schema
// offers must be read by some reader. The templates and the worked examples of the
// help pages run on the sample database as they stand.
class TstDesignerVocabulary : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void readersAndSchemaAgree_data();
    void readersAndSchemaAgree();
    void templatesRunOnTheSample_data();
    void templatesRunOnTheSample();
    void helpExamplesRunOnTheSample_data();
    void helpExamplesRunOnTheSample();

private:
    // Runs a document of the kind on the sample database; what it showed or made
    // goes into the services for the caller to look at.
    void RunDocument(const QString& kind, const pugi::xml_document& doc);

    // Holds the directory the sample alias points to, so cleanup lets it go after everything that
    // runs queries on it.
    std::unique_ptr<TDbTestFolder> FFolder;
    // The global DialogSet is a bare pointer to this object; it has to be cleared before the
    // object is destroyed.
    std::unique_ptr<TDialogSet> FSet;
    // Holds the stored documents, the opened browsers and the messages of one data row. Being new
    // for each row, it lets a test expect exactly one analysis or one query.
    std::unique_ptr<TQueryTestServices> FServices;
    QTemporaryDir FDir;
    // Read once from the generated file and put into the store of each data row, so that the
    // workbook is not written again every time.
    QByteArray FWorkbook;
    // Counts forms that really came up on screen; init sets it back to 0, and RunDocument expects
    // exactly 1 after a form document.
    int FFormsShown = 0;
};

namespace {

// Both the database alias and the first part of the stored paths below, so a change here has to be
// made in those paths and in SampleValues too.
const QString Sample = QStringLiteral("DIRuride");
const QString SampleQuery = QStringLiteral("DIRuride\\报表\\客户.QRY");
// SampleValues repeats this path as a literal for the Excel output; the two must stay equal or the
// query will not find its template workbook.
const QString SampleWorkbook = QStringLiteral("DIRuride\\模板\\月报.XLSX");

// The values a complete document needs that no default can give (statements on the
// sample's tables, paths), and the switches that make a reader read what it reads
// only then (a workbook for the Excel output): element, parent, attribute, value.
struct TSampleValue {
    const char* Kind;
    const char* Element;
    const char* Parent;
    const char* Attribute;
    const char* Value;
};
// Rows are picked by kind, element and parent together, because one element name needs different
// values in different places: 条目 takes one column below 组合框 but two below 表格. An empty parent
// stands for the root element, as ParentName returns it. The list statement of 树列表 takes
// :CATEGORY, the column its tree statement selects.
const TSampleValue SampleValues[] = {
    {"FRM", "条目", "组合框", "值", "select DEPTNAME from DEPT"},
    {"FRM", "条目", "单选框", "值", "select DEPTNAME from DEPT"},
    {"FRM", "条目", "复选框", "值", "select NAME from STAFF where DEPTNO = '01'"},
    {"FRM", "条目", "表格", "值", "select DEPTNO, DEPTNAME from DEPT"},
    {"FRM", "层次", "树", "树", "select d.DEPTNAME, s.NAME from DEPT d, STAFF s where s.DEPTNO = d.DEPTNO order by d.DEPTNAME, s.NAME"},
    {"FRM", "层次", "树列表", "树", "select distinct CATEGORY from PRODUCT order by CATEGORY"},
    {"FRM", "层次", "树列表", "列表", "select PRODNAME from PRODUCT where CATEGORY = :CATEGORY"},
    {"FRM", "结果表达式", "时间", "表达式", "ORDERDATE"},
    {"QRY", "项目", "其它数据库列表", "名称", "DIRuride"},
    {"QRY", "枚举", "行", "值", "'C0001'"},
    {"QRY", "项目", "公式", "值", "ORDERS = ORDERS"},
    {"QRY", "项目", "排序", "名称", "CUSTNO"},
    {"QRY", "Excel文件", "查询", "文件名", "DIRuride\\模板\\月报.XLSX"},
    {"QRY", "单元格", "Excel文件", "名称", "CUSTNAME"},
    {"DBT", "项目", "批处理", "文件名", "DIRuride\\报表\\客户.QRY"},
    {"TSK", "计划任务", "", "文件名", "DIRuride\\报表\\客户.QRY"},
    {"TSK", "计划任务", "", "输出目录", "DIRuride\\输出"},
    {"TSK", "计划任务", "", "首次执行时间", "2024-3-5 8:00:00"},
};

// The root's parent is the document node, which is not an element, so the root gets an empty
// parent name. The root rows of SampleValues and the keys of OfferedAttributes rely on that.
QString ParentName(pugi::xml_node element)
{
    const pugi::xml_node parent = element.parent();
    return parent.type() == pugi::node_element ? XmlText::Name(parent) : QString();
}

// A file that cannot be opened gives an empty array and no error, so the callers notice it only
// through what they do with the bytes.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Stays void because QVERIFY2 leaves the function with a plain return.
void LoadTemplate(pugi::xml_document& doc, const QString& kind)
{
    const QString file = DesignerFiles::TemplateFile(kind);
    QVERIFY2(!file.isEmpty(), qPrintable(kind));
    XmlText::ParseBytes(doc, FileBytes(file));
}

// One element of every type the schema offers below each element (none where an
// element of that name is there already), each as the designer inserts it.
void AddEveryType(const TDesignerSchema& schema, pugi::xml_node element, pugi::xml_node root, const QString& kind)
{
    const QString name = XmlText::Name(element);
    // A new child would stand one level deeper than the element, hence the depth plus 1 when
    // asking what fits below it.
    for (const TDesignerSchema::TCandidate& candidate : schema.InsertCandidates(DesignerElements::Depth(element) + 1, name)) {
        // Asked again for each candidate, so elements of the template are kept as they are and a
        // name offered twice is still added once.
        if (!element.child(candidate.Name.toUtf8().constData()))
            DesignerElements::AppendDefined(element, candidate.Definition, root, QLatin1Char('.') + kind);
    }
    // Goes down only after the additions, so that the new elements get their own children as well
    // as those of the template. It ends where an element has no children and the schema offers
    // none for that depth.
    for (pugi::xml_node child : DesignerElements::Children(element))
        AddEveryType(schema, child, root, kind);
}

// Needs the complete tree, so it runs after AddEveryType: a row whose element is not there is
// passed over without a word. Several rows may hit one element; 计划任务 receives three attributes
// this way. A value already there, such as a schema default, gives way to the one in the table.
void ApplySampleValues(pugi::xml_node element, const QString& kind)
{
    for (const TSampleValue& v : SampleValues) {
        if (kind == QLatin1String(v.Kind) && XmlText::Name(element) == QString::fromUtf8(v.Element)
            && ParentName(element) == QString::fromUtf8(v.Parent))
            XmlText::SetAttribute(element, QString::fromUtf8(v.Attribute), QString::fromUtf8(v.Value));
    }
    for (pugi::xml_node child : DesignerElements::Children(element))
        ApplySampleValues(child, kind);
}

// How the reader takes a text under its rule, for comparing a default with what a
// missing attribute means.
QString Reading(const TDocumentRead& read, QString text)
{
    // An empty text stands for a missing attribute where the reader allows it. Take a FlagOnlyOne
    // read with "1" when missing: an empty default would read as off without this step, and a
    // correct schema row would be reported.
    if (text.trimmed().isEmpty() && read.EmptyAllowed && read.WhenMissing)
        text = *read.WhenMissing;
    switch (read.Rule) {
    // Exact comparison without trimming: "1" is on, while "2" and " 1" are off.
    case TReadRule::FlagOnlyOne: return text == QLatin1String("1") ? QStringLiteral("on") : QStringLiteral("off");
    // The opposite leaning: only "0" is off, and an empty text is on.
    case TReadRule::FlagUnlessZero: return text == QLatin1String("0") ? QStringLiteral("off") : QStringLiteral("on");
    case TReadRule::Boolean: {
        // Words are tried before numbers and in any case: "true" is on, "-1" is on, "0.0" is off.
        // A text that is neither, the empty one included, gives "error".
        const QString word = text.trimmed();
        if (word.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("on");
        if (word.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("off");
        bool ok = false;
        const double n = word.toDouble(&ok);
        return ok ? (n != 0 ? QStringLiteral("on") : QStringLiteral("off")) : QStringLiteral("error");
    }
    case TReadRule::Integer: {
        // Kept apart from "error", so that an empty text agrees with another empty one but not
        // with a text that is no number.
        if (text.trimmed().isEmpty())
            return QStringLiteral("missing");
        bool ok = false;
        const int n = text.trimmed().toInt(&ok);
        // Printing the parsed number evens out the spelling: "007" and " 7 " both become "7" and
        // compare equal.
        return ok ? QString::number(n) : QStringLiteral("error");
    }
    case TReadRule::Text: return text;
    }
    return text;
}

// True when the codes are limited to 0 and 1: the codes 0, 1 pass, 0, 1, 2 do not. An empty list
// has to be turned down first, since the loop would find nothing against it and call it a flag.
bool CodesAreFlags(const TAttributeRow& row)
{
    if (row.PickList.isEmpty())
        return false;
    for (const TPickItem& item : row.PickList) {
        if (item.Code != 0 && item.Code != 1)
            return false;
    }
    return true;
}

// What is wrong with the schema's row for one read; empty when nothing is.
QString Disagreement(const TDesignerSchema& schema, const TDocumentRead& read, pugi::xml_node root)
{
    // Names the place in the messages as parent/element.attribute; with an empty parent the text
    // starts with the slash.
    const QString where = QStringLiteral("%1/%2.%3").arg(read.Parent, read.Element, read.Attribute);
    // Comes first because the later checks all need the schema's row. The checks stop at the first
    // problem, so one read gives at most one message.
    const pugi::xml_node def = schema.AttributeDefinition(read.Parent, read.Element, read.Attribute);
    if (!def)
        return where + QStringLiteral(": the reader reads it, the schema has no row");
    // Built through ApplyAttributeSchema, so that the checks look at the row's flags and choices
    // rather than at the raw definition.
    TAttributeRow row;
    row.Key = read.Attribute;
    schema.ApplyAttributeSchema(read.Parent, read.Element, row, root, {Sample});
    // A pick list alone is not enough: without RowListOnly the user could still type a text that
    // is no flag.
    const bool flagKind = row.Has(RowListOnly) && CodesAreFlags(row);
    switch (read.Rule) {
    case TReadRule::FlagOnlyOne:
    case TReadRule::FlagUnlessZero:
    case TReadRule::Boolean:
        if (!flagKind)
            return where + QStringLiteral(": read as a flag, the row is no 是/否 choice");
        break;
    case TReadRule::Integer:
        // A closed list passes beside a true integer row, because nothing but its own choices can
        // be entered there.
        if (!row.Has(RowInteger) && !row.Has(RowListOnly))
            return where + QStringLiteral(": read as a whole number, the row takes any text");
        break;
    case TReadRule::Text: break;
    }
    // Checked in one direction only: a row that is required although the reader would take an
    // empty text is not reported.
    if (!read.EmptyAllowed && !row.Has(RowRequired))
        return where + QStringLiteral(": the reader refuses an empty text, the row may be left empty");
    // The default is the text inside the definition element; a definition without text gives an
    // empty default.
    const QString defaultText = QString::fromUtf8(def.text().get());
    // Compares meanings and not spellings. With FlagUnlessZero, "1" when missing and a default of
    // "0", the readings are on and off, which is reported; a default of "2" would pass. Reads
    // under the Text rule are exempt, and so are those that state no value for a missing
    // attribute.
    if (read.WhenMissing && read.Rule != TReadRule::Text && Reading(read, defaultText) != Reading(read, *read.WhenMissing))
        return where + QStringLiteral(": default '%1' reads %2, a missing attribute %3")
                           .arg(defaultText, Reading(read, defaultText), Reading(read, *read.WhenMissing));
    return QString();
}

// Every (parent, element, attribute) the schema defines for the document's elements.
QSet<QString> OfferedAttributes(const TDesignerSchema& schema, pugi::xml_node element)
{
    // A set, because elements of the same name below the same parent offer the same attributes and
    // should count once.
    QSet<QString> offered;
    // The key must be put together exactly as readersAndSchemaAgree does it for the reads, or each
    // attribute offered would look unread.
    for (const auto& def : schema.AttributeDefinitions(ParentName(element), XmlText::Name(element)))
        offered.insert(ParentName(element) + QLatin1Char('/') + XmlText::Name(element) + QLatin1Char('.') + def.Name);
    for (pugi::xml_node child : DesignerElements::Children(element))
        offered.unite(OfferedAttributes(schema, child));
    return offered;
}

// The worked examples of the help pages: the documents in <pre class="example">.
QList<QPair<QString, QString>> HelpExamples(const QString& folder)
{
    QList<QPair<QString, QString>> examples;
    // The lazy body ends at the first closing tag, so two examples on one page stay two matches,
    // and the option lets the dot cross line breaks. Capture 1 is the document kind, capture 2 the
    // escaped text.
    static const QRegularExpression pre(QStringLiteral("<pre class=\"example\" data-kind=\"(\\w+)\">(.*?)</pre>"),
                                        QRegularExpression::DotMatchesEverythingOption);
    // Sorted by name, so the examples come in the same order on each run; the batch example picks
    // queries by their position.
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.htm")}, QDir::Files, QDir::Name)) {
        const QString page = QString::fromUtf8(FileBytes(folder + QLatin1Char('/') + name));
        for (auto it = pre.globalMatch(page); it.hasNext();) {
            const auto match = it.next();
            // The document is written in the page as escaped HTML. Converting it to plain text
            // turns &lt; back into an opening bracket, and the pre element put around it keeps the
            // line breaks, at which the test later splits the text.
            examples.append({match.captured(1), QTextDocumentFragment::fromHtml(QStringLiteral("<pre>") + match.captured(2)
                                                                                + QStringLiteral("</pre>"))
                                                    .toPlainText()});
        }
    }
    return examples;
}

} // namespace

// Runs once, before any init. The workbook is written into a temporary directory and read back at
// once, as init needs only its bytes.
void TstDesignerVocabulary::initTestCase()
{
    QVERIFY(FDir.isValid());
    const QString workbook = FDir.filePath(QStringLiteral("模板.xlsx"));
    WriteReportTemplate(workbook);
    FWorkbook = FileBytes(workbook);
    // The complete form document holds a control of each type the schema offers, so the frames are
    // all installed before the first form is built.
    InstallDefinedFormRunner();
    InstallInputFrames();
    InstallTreeFrames();
    InstallTimeSelector();
    InstallFormGrid();
    InstallSpreadsheetBridge();
    // Workbooks are stored, never opened with a desktop program.
    SetDesktopOpener([](const QUrl&) { return true; });
}

// The opener belongs to the whole process and not to this object, so it is taken back explicitly.
void TstDesignerVocabulary::cleanupTestCase()
{
    SetDesktopOpener(nullptr);
}

// Runs before each data row. The folder has to come first because the alias takes its path from
// it.
void TstDesignerVocabulary::init()
{
    FFolder = std::make_unique<TDbTestFolder>();
    // Stops here when the sample data is not in place, instead of letting each later query fail
    // with a message of its own.
    QVERIFY(QFileInfo::exists(FFolder->Path(QStringLiteral("Sample"))));
    TConnectionParams sample;
    sample.Driver = QStringLiteral("PARADOX");
    sample.Set(QStringLiteral("Path"), FFolder->Path(QStringLiteral("Sample")));
    // The registry object lives for this statement only; the entry has to outlast it, since the
    // documents reach the database by this name.
    TAliasRegistry().Add(Sample, sample);
    FSet = std::make_unique<TDialogSet>();
    DialogSet = FSet.get();
    FServices = std::make_unique<TQueryTestServices>();
    // The sample batch item and the scheduled task both name SampleQuery, so a query that runs has
    // to be stored there. The template serves for that.
    pugi::xml_document query;
    LoadTemplate(query, QStringLiteral("QRY"));
    FServices->Store.Put(SampleQuery, XmlText::Lines(query).join(QLatin1Char('\n')));
    // Inserted directly as bytes, without Put, so the key must be given in capitals here:
    // DIRuride\模板\月报.XLSX is kept as DIRURIDE\模板\月报.XLSX.
    FServices->Store.Documents.insert(SampleWorkbook.toUpper(), FWorkbook);
    FFormsShown = 0;
}

// Takes down in the reverse order of init: the global pointer is cleared before its object dies,
// and the folder goes last, after those that worked on its database.
void TstDesignerVocabulary::cleanup()
{
    FServices.reset();
    DialogSet = nullptr;
    FSet.reset();
    FFolder.reset();
}

// A failed check returns from this function only, so a caller with more to do has to ask
// QTest::currentTestFailed itself.
void TstDesignerVocabulary::RunDocument(const QString& kind, const pugi::xml_document& doc)
{
    const QStringList lines = XmlText::Lines(doc);
    if (kind == QLatin1String("FRM")) {
        TFormDriver driver;
        // Stands in for the user. A form counts only when its window was exposed and is still
        // visible, and returning false cancels it, which is why RunDefinedForm must return false
        // below.
        driver.OnForm = [this](TFmDefinedForm& form) {
            form.show();
            if (QTest::qWaitForWindowExposed(&form) && form.isVisible())
                ++FFormsShown;
            return false;
        };
        QVERIFY(!DialogSet->RunDefinedForm(Sample, lines, nullptr));
        // Whatever the form would have told the user ends up in the driver, so an empty list means
        // that it was built without complaint.
        QCOMPARE(driver.Messages, QStringList());
        QCOMPARE(FFormsShown, 1);
    } else if (kind == QLatin1String("QRY")) {
        // Unattended: the result and the filled workbook go into the output folder.
        QVERIFY(RunQueryDocument(Sample, lines, SampleQuery, QString(), QStringLiteral("DIRuride\\输出"), QStringLiteral("yyyymmdd")));
    } else if (kind == QLatin1String("ANA")) {
        // Returns nothing to test, so the analysis it leaves among the browsers is the proof that
        // it ran.
        RunAnalysisDocument(Sample, lines);
        QCOMPARE(FServices->Browsers.Analyses.size(), size_t(1));
    } else if (kind == QLatin1String("DBT")) {
        // Nothing is compared afterwards; a batch that fails here shows itself by the exception
        // the caller catches.
        RunBatchDocument(Sample, lines, QStringLiteral("DIRuride\\报表\\批.DBT"));
    } else if (kind == QLatin1String("TSK")) {
        // Task documents have two readers, one taking bytes and one taking lines. Both must run,
        // or an attribute read by just one of them could look unread.
        const QByteArray bytes = XmlText::Bytes(doc);
        const TScheduledTaskEntry entry = ReadTaskDocument(bytes, QStringLiteral("任务.TSK"));
        QCOMPARE(entry.FileName, XmlText::Attribute(doc.document_element(), "文件名"));
        // Called for its reads alone; the log of the caller picks them up.
        TTaskDocument::Read(lines);
    }
}

// One row for each document kind; the row's name is also its value.
void TstDesignerVocabulary::readersAndSchemaAgree_data()
{
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"FRM", "QRY", "ANA", "DBT", "TSK"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

// The order matters: the template is filled with elements, then with sample values, then checked
// for gaps, and only then run and compared in both directions.
void TstDesignerVocabulary::readersAndSchemaAgree()
{
    QFETCH(QString, kind);
    try {
        TDesignerSchema schema;
        schema.Load(kind);
        pugi::xml_document doc;
        LoadTemplate(doc, kind);
        const pugi::xml_node root = doc.document_element();
        AddEveryType(schema, root, root, kind);
        ApplySampleValues(root, kind);
        // Complete as the designer sees it: nothing it would refuse.
        const QList<TDocumentGap> gaps = FindDocumentGaps(schema, root, QLatin1Char('.') + kind, {Sample});
        QVERIFY2(gaps.isEmpty(), qPrintable(DocumentGapsText(gaps)));

        // Made after the document is ready, so that the log holds the reads of the run and not
        // those of the preparation.
        TDocumentReadLog log;
        RunDocument(kind, doc);
        // After a broken run the log is incomplete, and the comparison would bury the real failure
        // under attributes that seem unread.
        if (QTest::currentTestFailed())
            return;
        QStringList wrong;
        QSet<QString> read;
        for (const TDocumentRead& r : std::as_const(log.Reads)) {
            // A batch reads its query documents too: only its own elements count here.
            if (kind == QLatin1String("DBT") && r.Element != XmlText::Name(root) && r.Parent != XmlText::Name(root))
                continue;
            // Written as parent/element.attribute, for example 批处理/项目.文件名, the same form
            // OfferedAttributes gives.
            read.insert(r.Parent + QLatin1Char('/') + r.Element + QLatin1Char('.') + r.Attribute);
            const QString problem = Disagreement(schema, r, root);
            // The same attribute is read once for each element that carries it; one line for it is
            // enough.
            if (!problem.isEmpty() && !wrong.contains(problem))
                wrong << problem;
        }
        // The other direction: what the user may fill in but no reader asked for during the run.
        for (const QString& offered : OfferedAttributes(schema, root)) {
            if (!read.contains(offered))
                wrong << offered + QStringLiteral(": the schema offers it, no reader reads it");
        }
        // The order of a hash set may differ between runs; sorting keeps the failure text the
        // same.
        wrong.sort();
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    } catch (const Exception& e) {
        // Turns the application's exception into a failure of this row with its own message.
        QFAIL(qPrintable(e.Message()));
    }
}

// The second column lists, line by line and in the order reported, what a fresh template still
// lacks. Only the task template has such lines, because its file, folder and first time depend on
// the user.
void TstDesignerVocabulary::templatesRunOnTheSample_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("stillNeeded");
    QTest::newRow("FRM") << "FRM" << QStringList();
    QTest::newRow("QRY") << "QRY" << QStringList();
    QTest::newRow("ANA") << "ANA" << QStringList();
    QTest::newRow("DBT") << "DBT" << QStringList();
    QTest::newRow("TSK") << "TSK" << QStringList{"计划任务.文件名: 属性 [文件名] 不能为空.", "计划任务.输出目录: 属性 [输出目录] 不能为空.",
                                                 "计划任务.首次执行时间: 属性 [首次执行时间] 不能为空."};
}

void TstDesignerVocabulary::templatesRunOnTheSample()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, stillNeeded);
    try {
        TDesignerSchema schema;
        schema.Load(kind);
        pugi::xml_document doc;
        LoadTemplate(doc, kind);
        const QList<TDocumentGap> gaps = FindDocumentGaps(schema, doc.document_element(), QLatin1Char('.') + kind, {Sample});
        // Splitting an empty text would give one empty part, which is not equal to an empty list;
        // skipping empty parts makes "no gaps" compare as it should.
        QCOMPARE(DocumentGapsText(gaps).split(QLatin1Char('\n'), Qt::SkipEmptyParts), stillNeeded);
        if (kind == QLatin1String("TSK")) {
            // The timer refuses it until then, naming what is missing.
            QVERIFY_THROWS_EXCEPTION(Exception, ReadTaskDocument(XmlText::Bytes(doc), QStringLiteral("新.TSK")));
            return;
        }
        if (kind == QLatin1String("QRY")) {
            // Unlike in RunDocument, no output folder is given, and the result is looked for among
            // the query browsers.
            QVERIFY(RunQueryDocument(Sample, XmlText::Lines(doc), QString(), QString(), QString(), QString()));
            QCOMPARE(FServices->Browsers.Queries.size(), size_t(1));
            // Owned by the services, so the reference holds until cleanup.
            TParseQuery& query = *FServices->Browsers.Queries.front();
            QCOMPARE(query.Title(), QStringLiteral("地区 01 的客户"));
            const QStringList rows = DumpDataSet(query.GetResultDataSet());
            // The expected customers come from a query of their own, so the test follows the
            // sample data instead of fixed counts.
            const QStringList customers = Select(Sample, QStringLiteral("select CUSTNO from CUSTOMER where REGION = '01' order by CUSTNO"));
            // Keeps first() below from being called on an empty list.
            QVERIFY(!customers.isEmpty());
            // The dump starts with a line of column names, hence one line more than there are
            // customers.
            QCOMPARE(rows.size(), customers.size() + 1);
            QCOMPARE(rows.at(0), QStringLiteral("CUSTNO,CUSTNAME,ORDERS"));
            const QString first = customers.first();
            const QStringList orders = Select(Sample, QStringLiteral("select count(*) from ORDERS where CUSTNO = '%1'").arg(first));
            // Only the two ends of the first row are compared. If the first customer were C0001
            // with 3 orders, the row would have to start with "C0001," and end with ",3"; the name
            // between them is left open.
            QVERIFY2(rows.at(1).startsWith(first + QLatin1Char(',')) && rows.at(1).endsWith(QLatin1Char(',') + orders.first()),
                     qPrintable(rows.at(1)));
            return;
        }
        if (kind == QLatin1String("ANA")) {
            RunAnalysisDocument(Sample, XmlText::Lines(doc));
            QCOMPARE(FServices->Browsers.Analyses.size(), size_t(1));
            const QStringList rows = DumpDataSet(FServices->Browsers.Analyses.front()->GetResultDataSet());
            QCOMPARE(rows.size(), 4);  // PRICE, DISCOUNT and CATEGORY
            return;
        }
        if (kind == QLatin1String("DBT")) {
            RunBatchDocument(Sample, XmlText::Lines(doc), QStringLiteral("DIRuride\\报表\\新.DBT"));
            // The message names the file without its folders, and it has to be the only one the
            // batch gives.
            QCOMPARE(FServices->Messages(), QStringList{QStringLiteral("批处理 [新.DBT] 已经执行完成.")});
            return;
        }
        // Only the form template gets this far; the other kinds have returned above.
        RunDocument(kind, doc);
    } catch (const Exception& e) {
        QFAIL(qPrintable(e.Message()));
    }
}

void TstDesignerVocabulary::helpExamplesRunOnTheSample_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("document");
    const QList<QPair<QString, QString>> examples = HelpExamples(QStringLiteral(QM_HELP_PAGES));
    // A page layout the pattern no longer matches would leave too few rows and go unnoticed; this
    // lower limit catches it.
    QVERIFY(examples.size() >= 7);
    // Counts over all kinds and not per kind, so the number in a row's name is the example's place
    // among all pages, starting at 1.
    int n = 0;
    for (const auto& [kind, document] : examples)
        QTest::addRow("%s %d", qPrintable(kind), ++n) << kind << document;
}

// Examples must be complete as printed: no sample values are put in, and a gap is a failure.
void TstDesignerVocabulary::helpExamplesRunOnTheSample()
{
    QFETCH(QString, kind);
    QFETCH(QString, document);
    try {
        TDesignerSchema schema;
        schema.Load(kind);
        pugi::xml_document doc;
        XmlText::Parse(doc, document.split(QLatin1Char('\n')));
        const QList<TDocumentGap> gaps = FindDocumentGaps(schema, doc.document_element(), QLatin1Char('.') + kind, {Sample});
        QVERIFY2(gaps.isEmpty(), qPrintable(DocumentGapsText(gaps)));
        if (kind == QLatin1String("DBT")) {
            // The batch's example runs the query examples, stored where it names them.
            QStringList queries;
            for (const auto& [k, text] : HelpExamples(QStringLiteral(QM_HELP_PAGES))) {
                if (k == QLatin1String("QRY"))
                    queries << text;
            }
            // Takes the first and the third query example by position, so adding or moving a query
            // on the help pages can change what the batch finds. value() gives an empty text when
            // there are too few, and the run below would then fail.
            FServices->Store.Put(QStringLiteral("DIRuride\\虚拟磁盘(C)\\客户\\地区客户.QRY"), queries.value(0));
            FServices->Store.Put(QStringLiteral("DIRuride\\虚拟磁盘(C)\\客户\\客户电话.QRY"), queries.value(2));
            RunBatchDocument(Sample, XmlText::Lines(doc), QStringLiteral("DIRuride\\报表\\例.DBT"));
            // One browser for each of the two queries stored above.
            QCOMPARE(FServices->Browsers.Queries.size(), size_t(2));
            return;
        }
        if (kind == QLatin1String("QRY")) {
            QVERIFY(RunQueryDocument(Sample, XmlText::Lines(doc), QString(), QString(), QString(), QString()));
            QCOMPARE(FServices->Browsers.Queries.size(), size_t(1));
            // More than the line of column names, which means at least one row of data.
            QVERIFY(DumpDataSet(FServices->Browsers.Queries.front()->GetResultDataSet()).size() > 1);
            return;
        }
        RunDocument(kind, doc);
    } catch (const Exception& e) {
        QFAIL(qPrintable(e.Message()));
    }
}

// The class with Q_OBJECT stands in a source file, so its generated moc code has to be included
// after it.
QTEST_MAIN(TstDesignerVocabulary)
#include "tst_designervocabulary.moc"
