// Writes the sample database (local table files) into the folder given as argument.
// Run by the build; each table is filled in a staging folder first and then copied
// into place complete, so an interrupted run never leaves a half-filled sample behind.
#include "platform/data/Field.h"
#include "platform/data/LocalTableFile.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"
#include "programfolder/sample/SampleData.h"
#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

namespace {

void WriteTable(const QString& folder, const QString& staging, const TSampleTable& sample)
{
    TTable table;
    table.SetDatabaseName(staging);
    table.SetTableName(sample.Name);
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
    LocalTableFile::Copy(staging, sample.Name, folder, sample.Name, true);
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
        QTemporaryDir staging;
        if (!staging.isValid())
            throw Exception(QStringLiteral("不能创建临时目录."));
        for (const TSampleTable& t : MakeSampleTables())
            WriteTable(folder, staging.path(), t);
    } catch (const Exception& e) {
        std::fprintf(stderr, "qm-make-sample: %s\n", e.what());
        return 1;
    }
    return 0;
}
