/*
 * Builds the fixture for the chart tests and plugs it into the program's global hooks: document
 * store, dialog set, query forms and repository dialog factory. The constructor installs the hooks
 * before it stores documents, because storing goes through the global store. Those hooks point
 * into the fixture's own members, so one fixture should live at a time, and the destructor takes
 * them back before the members go.
 */
#include "ChartTestKit.h"
#include "desktop/charts/InstallChartDesigner.h"
#include "core/common/db/DocumentStore.h"
#include "core/query/services/QueryForms.h"

TChartTestDatabase::TChartTestDatabase(const QString& engine) : Open(Databases.Open(engine))
{
    SetDocumentStore(&Open.Store);
    DialogSet = &Set;
    SetQueryForms(&Forms);
    InstallChartDesigner();
    SetRepositoryDialogFactory([]() -> std::unique_ptr<TRepositoryDialog> { return std::make_unique<TChoosingRepositoryDialog>(); });
    // Both are static and would otherwise carry a path or a count over from the previous fixture.
    TChoosingRepositoryDialog::Chosen.clear();
    TChoosingRepositoryDialog::Shown = 0;
    const QString db = QStringLiteral("DB");
    Exec(db, QStringLiteral("create table SALES (NAME varchar(10), AMOUNT float, COST float)"));
    // The row counts matter to the tests: a layer over SALES has 4 points, one over EMPLOYEE 3.
    Exec(db, QStringLiteral("insert into SALES values ('一月', 12, 8), ('二月', 19, 11), ('三月', 7, 6), ('四月', 15, 9)"));
    Exec(db, QStringLiteral("create table EMPLOYEE (NAME varchar(10), SALARY float)"));
    Exec(db, QStringLiteral("insert into EMPLOYEE values ('张三', 3000), ('李四', 4200), ('王五', 3600)"));
    const auto store = [](const QString& name, const QString& text) {
        StoreDocumentStream(text.toUtf8(), PathOf(name), false);
    };
    store(QStringLiteral("销售.QRY"), QueryDocument({{QStringLiteral("标题"), QStringLiteral("销售")},
                                                    {QStringLiteral("简单查询"), QStringLiteral("select NAME, AMOUNT from SALES")}}));
    // The 数据集 entry of 0 marks the document as giving no data set, although it holds a select
    // statement.
    store(QStringLiteral("无数据.QRY"), QueryDocument({{QStringLiteral("标题"), QStringLiteral("清理")},
                                                     {QStringLiteral("数据集"), QStringLiteral("0")},
                                                     {QStringLiteral("简单查询"), QStringLiteral("select NAME from SALES")}}));
    store(QStringLiteral("参数.FRM"), QStringLiteral("<FRM 标题=\"参数\"/>"));
    store(QStringLiteral("对话.QRY"), QueryDocument({{QStringLiteral("简单查询"), QStringLiteral("select NAME, AMOUNT from SALES")},
                                                    {QStringLiteral("对话框文件"), PathOf(QStringLiteral("参数.FRM"))}}));
}

// The body runs before members are destroyed, so no global is left pointing at Set, Forms or the
// store.
TChartTestDatabase::~TChartTestDatabase()
{
    SetRepositoryDialogFactory(nullptr);
    SetQueryForms(nullptr);
    DialogSet = nullptr;
    SetDocumentStore(nullptr);
}

QString TChartTestDatabase::PathOf(const QString& name)
{
    return QStringLiteral("DB\\") + DiskC + QStringLiteral("\\") + name;
}

// Reads through the global store, so it works only while this fixture is installed.
QByteArray TChartTestDatabase::Stored(const QString& path) const
{
    QByteArray bytes;
    LoadDocumentStream(bytes, path);
    return bytes;
}

// Counts each showing, cancelled ones included.
bool TChoosingRepositoryDialog::ShowModal()
{
    ++Shown;
    return !Chosen.isEmpty();
}

// The leading :: is needed: the plain name would find this member instead of the free function.
void TChoosingRepositoryDialog::StoreDocumentStream(const QByteArray& stream, const QString& path)
{
    ::StoreDocumentStream(stream, path, false);
}

void TChoosingRepositoryDialog::LoadDocumentStream(QByteArray& stream, const QString& path)
{
    ::LoadDocumentStream(stream, path);
}
