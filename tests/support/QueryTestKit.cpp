#include "QueryTestKit.h"
#include "support/DbTestKit.h"
#include "core/common/db/ConnectDatabase.h"
#include "core/common/db/TempFiles.h"
#include "core/common/db/TableCreation.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"
#include "core/query/ParseAna.h"
#include "core/query/ParseQuery.h"
#include "core/query/QueryClock.h"
#include "core/query/services/QueryMessages.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>

void TMemoryStore::StoreDocumentStream(const QByteArray& stream, const QString& path, bool)
{
    // The key is upper-cased, so paths match in any case and a second store replaces the first
    // document. Stored keeps the path as given and gets an entry for every call.
    Documents.insert(path.toUpper(), stream);
    Stored << path;
}

void TMemoryStore::StoreLocalFile(const QString& fileName, const QString& path)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("不能读取文件 [%1].").arg(fileName));
    StoreDocumentStream(file.readAll(), path, false);
}

void TMemoryStore::LoadDocumentStream(QByteArray& stream, const QString& path)
{
    if (!Documents.contains(path.toUpper()))
        throw Exception(QStringLiteral("[%1] 没有找到.").arg(path));
    // Appends to what the caller's stream already holds; LoadDocumentLines therefore starts from
    // an empty one.
    stream += Documents.value(path.toUpper());
}

void TMemoryStore::LoadDocumentLines(QStringList& lines, const QString& path)
{
    QByteArray bytes;
    LoadDocumentStream(bytes, path);
    // The two-character break stands first in the pattern so that it counts as one. A break at the
    // end leaves a last empty line: "a\r\nb\n" gives "a", "b" and "".
    lines = QString::fromUtf8(bytes).split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
}

bool TScriptedForms::RunDefinedForm(const QString& databaseName, const QStringList&, TParamList& results)
{
    ++Runs;
    Databases << databaseName;
    // An empty entry in Answers cancels one run and is used up; an empty list cancels every run.
    // In both cases results stays untouched.
    if (Answers.isEmpty() || !Answers.first()) {
        if (!Answers.isEmpty())
            Answers.removeFirst();
        return false;
    }
    results = *Answers.takeFirst();
    return true;
}

TKeptBrowsers::~TKeptBrowsers() = default;

void TKeptBrowsers::OpenQueryBrowser(TParseQuery* query, bool)
{
    Queries.emplace_back(query);
}

void TKeptBrowsers::OpenAnalysisBrowser(TParseAna* analysis, bool)
{
    Analyses.emplace_back(analysis);
}

// OldTemp is read in the initializer, before the body points TMPDIR at the test's own folder.
TQueryTestServices::TQueryTestServices()
    : OldTemp(qgetenv("TMPDIR"))
{
    qputenv("TMPDIR", QFile::encodeName(Temp.path()));
    SetDocumentStore(&Store);
    SetQueryForms(&Forms);
    SetResultBrowsers(&Browsers);
}

TQueryTestServices::~TQueryTestServices()
{
    SetResultBrowsers(nullptr);
    SetQueryForms(nullptr);
    SetDocumentStore(nullptr);
    qputenv("TMPDIR", OldTemp);
}

QStringList TQueryTestServices::Messages() const
{
    QStringList texts;
    for (const TModalQuestion& q : Answers.Asked) {
        if (q.Kind == u"MsgBox")
            texts << q.Text;
    }
    return texts;
}

TTestDatabase::TTestDatabase(const QString& engine, const QString& alias, TDbTestFolder& folder)
    : FAlias(alias)
{
    if (engine == u"sqlite") {
        AddSqliteAlias(alias, folder.MakeFolder(alias) + QStringLiteral("/data.sqlite"));
    } else if (engine == u"local") {
        // Any other engine name takes the PostgreSQL branch.
        AddStandardAlias(alias, folder.MakeFolder(alias));
    } else {
        FPg = TTestPg::Read(&FWhy);
        // Without server settings nothing is connected, and FWhy keeps the reason Read gave.
        if (!FPg)
            return;
        FScratch = std::make_unique<TPgScratchDatabase>(*FPg);
        AddPgAlias(alias, *FPg, FScratch->Name);
        AddDatabaseMapping(alias, alias, FPg->User, FPg->Password);
    }
    FReady = ConnectDatabase(alias) != nullptr;
    if (!FReady)
        FWhy = QStringLiteral("cannot connect ") + alias;
}

TTestDatabase::~TTestDatabase()
{
    // Runs before the members are freed, so the connections are closed by the time FScratch drops
    // its database; PostgreSQL refuses to drop one that is in use. It closes the databases of the
    // whole session, not just this alias.
    CloseAllDatabases();
}

QStringList ParseCsvLine(const QString& line)
{
    QStringList cells;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar ch = line.at(i);
        if (quoted) {
            // A doubled quote inside quotes stands for one; the second is skipped so that it does
            // not end the quoted part.
            if (ch == u'"' && i + 1 < line.size() && line.at(i + 1) == u'"') {
                cell += ch;
                ++i;
            } else if (ch == u'"') {
                quoted = false;
            } else {
                cell += ch;
            }
        } else if (ch == u'"') {
            quoted = true;
        } else if (ch == u',') {
            cells << cell;
            cell.clear();
        } else {
            cell += ch;
        }
    }
    cells << cell;
    return cells;
}

void TTestDatabase::LoadCsvTable(const QString& table, const QString& csv)
{
    ::LoadCsvTable(FAlias, table, csv);
}

QStringList BoundColumn(const QString& alias, const QString& sql, const QVariantList& values)
{
    TQuery q;
    q.SetDatabaseName(alias);
    q.SetSQL(sql);
    for (qsizetype i = 0; i < values.size(); ++i) {
        TParam& param = q.ParamByName(QString::number(i + 1));
        // The parameter type follows the type of the value. Whatever is not a date, a date with
        // time or an int is bound as a string, a null QVariant included.
        const int type = values.at(i).typeId();
        param.DataType = type == QMetaType::QDate ? ftDate : type == QMetaType::QDateTime ? ftDateTime
                       : type == QMetaType::Int   ? ftInteger
                                                  : ftString;
        param.Value = values.at(i);
    }
    q.Open();
    QStringList out;
    for (q.First(); !q.Eof(); q.Next())
        out << q.Fields(0)->AsString();
    return out;
}

QString FixtureText(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty text as an empty file.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QStringList FixtureLines(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = line.trimmed();
    lines.removeAll(QString());
    return lines;
}

// DY, HR and MI repeat the day, hour and minute of TS. The rows are not in date order: row 5 is
// the earliest, in the year before the others. Rows 3 and 6 lie on either side of a limit at
// 17:00, with 17:00 and 17:01.
QString SalesMomentsCsv()
{
    return QStringLiteral("ID:3*,DT:9,DY:3,HR:3,MI:3,TS:11\n"
                          "1,2004-01-05,5,8,0,2004-01-05 08:00:00\n"
                          "2,2004-01-07,7,9,30,2004-01-07 09:30:00\n"
                          "3,2004-01-20,20,17,0,2004-01-20 17:00:00\n"
                          "4,2004-02-05,5,8,45,2004-02-05 08:45:00\n"
                          "5,2003-12-31,31,23,59,2003-12-31 23:59:00\n"
                          "6,2004-01-06,6,17,1,2004-01-06 17:01:00\n");
}

// Creates the table from the header line and inserts the other lines. The text must hold at least
// the header, and its columns must stand in the order of the table's, because the insert names no
// columns.
void LoadCsvTable(const QString& alias, const QString& table, const QString& csv)
{
    const QStringList lines = csv.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList names, types, sizes, required, keys;
    for (QString column : ParseCsvLine(lines.first().trimmed())) {
        const bool key = column.endsWith(QLatin1Char('*'));
        if (key)
            column.chop(1);
        // "NAME:1:20" gives name NAME, type 1 and size 20. "ID:3*" loses its star first, then
        // gives ID, type 3 and an empty size, and is both required and part of the key.
        const QStringList parts = column.split(QLatin1Char(':'));
        names << parts.value(0);
        types << parts.value(1);
        sizes << parts.value(2);
        required << (key ? QStringLiteral("1") : QStringLiteral("0"));
        if (key)
            keys << parts.value(0);
    }
    TTable target;
    target.SetDatabaseName(alias);
    target.SetTableName(table);
    const QString comma = QStringLiteral(",");
    CreateTableFromParts(&target,
                         {names.join(comma), types.join(comma), sizes.join(comma), required.join(comma),
                          keys.isEmpty() ? QString() : QStringLiteral(" "), keys.join(QLatin1Char(';')),
                          keys.isEmpty() ? QString() : QStringLiteral("0")},
                         !keys.isEmpty());
    // The definitions are copied before the table is closed. The values below are converted to the
    // types the engine reports, not to the codes in the header.
    const TFieldDefs fields = target.FieldDefs();
    target.Close();
    // Rows go in by statement: a server table without a key takes no dataset inserts.
    QStringList marks;
    for (int c = 1; c <= fields.size(); ++c)
        marks << QStringLiteral(":%1").arg(c);
    TQuery insert;
    insert.SetDatabaseName(alias);
    insert.SetSQL(QStringLiteral("insert into %1 values (%2)").arg(table, marks.join(comma)));
    for (qsizetype l = 1; l < lines.size(); ++l) {
        const QStringList cells = ParseCsvLine(lines.at(l).trimmed());
        for (int c = 0; c < fields.size(); ++c) {
            TParam& param = insert.Params()[c];
            param.DataType = fields.at(c).DataType;
            // A line with too few cells binds empty text converted to the field's type, not \N;
            // cells beyond the last field are ignored.
            param.Value = cells.value(c) == u"\\N" ? QVariant() : ToFieldValue(cells.value(c), fields.at(c).DataType);
        }
        insert.ExecSQL();
    }
}

QStringList TTestDatabase::DumpTable(const QString& table, bool ordered)
{
    // The leading :: is needed because the member of the same name hides the free function.
    return ::DumpTable(FAlias, table, ordered);
}

QStringList DumpTable(const QString& alias, const QString& table, bool ordered)
{
    TTable source;
    source.SetDatabaseName(alias);
    source.SetTableName(table);
    source.Open();
    QStringList lines = DumpDataSet(&source);
    // The header stays on top and only the rows are sorted, as text: a row starting with 10 comes
    // before one starting with 2.
    if (!ordered && lines.size() > 1) {
        QStringList rows = lines.mid(1);
        rows.sort();
        lines = QStringList{lines.first()} + rows;
    }
    return lines;
}

namespace {

QString CsvCell(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')))
        return text;
    return QLatin1Char('"') + QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString CellText(const TField* field)
{
    if (field->IsNull())
        return QStringLiteral("\\N");
    // Twelve digits hide the rounding noise of doubles, so a sum of 0.1 and 0.2 reads 0.3 and
    // 100.0 reads 100.
    if (field->IsNumeric() && !IsIntegerType(field->DataType()))
        return QString::number(field->AsFloat(), 'g', 12);
    return field->AsString();
}

} // namespace

// Walks the data set from its first row and leaves it at the end, so a caller that needs a
// position must set it again.
QStringList DumpDataSet(TDataSet* dataSet)
{
    QStringList lines;
    QStringList header;
    for (const TField* field : dataSet->FieldList())
        header << CsvCell(field->FieldName().toUpper());
    lines << header.join(QLatin1Char(','));
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next()) {
        QStringList cells;
        for (const TField* field : dataSet->FieldList())
            cells << CsvCell(CellText(field));
        lines << cells.join(QLatin1Char(','));
    }
    return lines;
}

QString XmlEscaped(const QString& text)
{
    return text.toHtmlEscaped();
}

QString QueryDocument(const QList<QPair<QString, QString>>& root, const QString& body)
{
    QList<QPair<QString, QString>> attributes = {
        {QStringLiteral("标题"), QStringLiteral("测试")},     {QStringLiteral("数据集"), QStringLiteral("1")},
        {QStringLiteral("重复执行"), QStringLiteral("0")},     {QStringLiteral("对话框文件"), QString()},
        {QStringLiteral("简单查询"), QString()},               {QStringLiteral("允许映射"), QStringLiteral("0")},
        {QStringLiteral("允许编辑"), QStringLiteral("0")},     {QStringLiteral("筛选"), QString()},
        {QStringLiteral("行数"), QStringLiteral("-1")},        {QStringLiteral("统计列"), QString()},
        {QStringLiteral("允许合计"), QStringLiteral("0")},     {QStringLiteral("允许总计"), QStringLiteral("0")},
        {QStringLiteral("输出表名"), QString()},               {QStringLiteral("输出表模式"), QStringLiteral("5")}};
    for (const auto& [name, value] : root) {
        auto it = std::find_if(attributes.begin(), attributes.end(), [&](const auto& a) { return a.first == name; });
        if (value == u"<none>") {
            if (it != attributes.end())
                attributes.erase(it);
        } else if (it != attributes.end()) {
            it->second = value;
        } else {
            attributes.append({name, value});
        }
    }
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QRY");
    for (const auto& [name, value] : attributes)
        text += QStringLiteral(" %1=\"%2\"").arg(name, XmlEscaped(value));
    return text + QStringLiteral(">") + body + QStringLiteral("</QRY>");
}

TEmpDatabase::TEmpDatabase()
    : FolderOwner(std::make_unique<TDbTestFolder>())
    , Folder(*FolderOwner)
    , Db(QStringLiteral("sqlite"), QStringLiteral("DB"), Folder)
{
    if (Db.IsReady())
        Db.LoadCsvTable(QStringLiteral("EMP"), QStringLiteral("ID:3*,NAME:1:20,DEPT:1:10,PAY:6\n"
                                                              "1,张三,A,100\n2,李四,A,200\n3,王五,B,300\n4,赵六,B,\\N\n"));
    // Fixes the engine's present moment at 1 March 2004, 09:00, so that results depending on the
    // date stay the same on any day.
    SetQueryClock([] { return QDateTime(QDate(2004, 3, 1), QTime(9, 0)); });
}

TEmpDatabase::~TEmpDatabase()
{
    SetQueryClock(nullptr);
}

// Gives the single line "cancelled" when Execute returns false. Otherwise the result is dumped
// while the query object still lives.
QStringList TEmpDatabase::Run(const QString& document, bool refresh)
{
    TParseQuery query(QStringLiteral("DB"));
    query.DocumentLines = {document};
    if (!query.Execute())
        return {QStringLiteral("cancelled")};
    if (refresh)
        query.Refresh();
    return DumpDataSet(query.GetResultDataSet());
}

int TEmpDatabase::CountRows(const QString& sql)
{
    TQuery query;
    query.SetDatabaseName(QStringLiteral("DB"));
    query.SetSQL(sql);
    query.Open();
    // Reads the first field of the first row, so the statement has to be a select that returns a
    // number, such as a count.
    return int(query.Fields(0)->AsInteger());
}

// The name fills two places, the column's name and its title, and goes in unescaped. Only type 1
// gets a width.
QString ColumnItem(const QString& name, int type, const QString& value, int kind)
{
    return QStringLiteral("<项目 名称=\"%1\" 类型=\"%2\" 宽度=\"%3\" 值=\"%4\" 前缀后缀=\"0\" 循环=\"\" 累加=\"0\" 统计方式=\"%5\" 标题=\"%1\" 格式=\"\"/>")
        .arg(name)
        .arg(type)
        .arg(type == 1 ? QStringLiteral("20") : QString(), XmlEscaped(value))
        .arg(kind);
}

QString MacroItem(const QString& type, const QString& name, const QString& value, const QString& aux)
{
    // One arg call fills all four places in a single pass, so a "%2" inside a value stays as it
    // is.
    return QStringLiteral("<项目 类型=\"%1\" 名称=\"%2\" 值=\"%3\" 辅助值=\"%4\"/>").arg(type, name, XmlEscaped(value), XmlEscaped(aux));
}

// The row part yields the IDs 1 to 4, and each column looks up its value for that ID. NAME refers
// to the row with a colon and the others with an ampersand, so both forms are exercised;
// ColumnItem escapes the ampersand for the attribute.
QString PeopleColumns()
{
    return QStringLiteral("<列>") + ColumnItem(QStringLiteral("NAME"), 1, QStringLiteral("select NAME from EMP where ID = :row.ID"))
        + ColumnItem(QStringLiteral("DEPT"), 1, QStringLiteral("select DEPT from EMP where ID = &row.ID"))
        + ColumnItem(QStringLiteral("PAY"), 6, QStringLiteral("select PAY from EMP where ID = &row.ID"))
        + QStringLiteral("</列><行><条目 值=\"select ID from EMP order by ID\" 前缀后缀=\"0\"/></行>");
}

// Hidden files are listed too, but subfolders are not.
QStringList TempFolderFiles()
{
    return QDir(GetTempDir()).entryList(QDir::Files | QDir::Hidden);
}
