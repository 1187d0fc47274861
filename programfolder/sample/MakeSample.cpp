// Writes the sample database (local table files) into the folder given as argument.
// Run by the build; the tables are made under temporary names first and renamed
// at the end, so an interrupted run never leaves a half-filled sample behind.
#include "platform/data/Field.h"
#include "platform/data/LocalTableFile.h"
#include "platform/data/Table.h"
#include "platform/ui/Exception.h"
#include "programfolder/sample/SampleData.h"
#include <QDir>
#include <QGuiApplication>
#include <cstdio>

namespace {

void WriteTable(const QString& folder, const TSampleTable& sample)
{
    const QString staging = sample.Name + QStringLiteral("_NEW");
    TTable table;
    table.SetDatabaseName(folder);
    table.SetTableName(staging);
    table.FieldDefs() = sample.Fields;
    table.IndexDefs() = sample.Indexes;
    table.CreateTable();
    table.Open();
    for (const QVariantList& row : sample.Rows) {
        table.Append();
        for (int i = 0; i < row.size(); ++i)
            table.Fields(i)->SetValue(row[i]);
        table.Post();
    }
    table.Close();
    if (LocalTableFile::Exists(folder, sample.Name))
        LocalTableFile::Delete(folder, sample.Name);
    LocalTableFile::Rename(folder, staging, sample.Name);
}

}  // namespace

int main(int argc, char* argv[])
{
    // Pictures are drawn with QPainter, which needs a GUI application (offscreen).
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: qm-make-sample FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    try {
        if (!QDir().mkpath(folder))
            throw Exception(QStringLiteral("不能创建目录 [%1].").arg(folder));
        for (const TSampleTable& t : MakeSampleTables())
            WriteTable(folder, t);
    } catch (const Exception& e) {
        std::fprintf(stderr, "qm-make-sample: %s\n", e.what());
        return 1;
    }
    return 0;
}
