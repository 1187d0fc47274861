// Writes the result of a read-only simple query over the table T of the SQLite file
// given as the first argument (1,000,000 rows x 5 columns) into a workbook template
// kept in the repository, as an interactive run does, and prints the seconds of the
// export, the peak resident memory of the whole run and the path of the workbook.
// "check FILE.xlsx" reads a workbook's first sheet back with our reader and prints
// its row count and the sum of column D, which run.sh compares between both sides.
#include "BenchProgram.h"
#include "support/QueryTestKit.h"
#include "support/XlsxFixtures.h"
#include "desktop/common/ui/ShellOpen.h"
#include "support/DbTestKit.h"
#include "platform/base/Exception.h"
#include "platform/xlsx/XlsxReader.h"
#include "core/query/ParseQuery.h"
#include "desktop/query/spreadsheet/DesktopSpreadsheetBridge.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QUrl>
#include <cstdio>

namespace {

int Check(const QString& path)
{
    TXlsxReader reader(path);
    long long rows = 0;
    double sum = 0;
    reader.ScanRows(0, [&](int, const QList<TXlsxValue>& cells) {
        ++rows;
        if (cells.size() > 3 && cells[3].Kind == TXlsxValue::Number)
            sum += cells[3].Value;
        return true;
    });
    std::printf("rows: %lld\nchecksum: %.0f\n", rows, sum);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench-xlsx-output-ours DATA.sqlite | check FILE.xlsx\n");
        return 2;
    }
    try {
        if (QByteArray(argv[1]) == "check" && argc > 2)
            return Check(QString::fromLocal8Bit(argv[2]));
        TDbTestFolder folder;
        TQueryTestServices services;
        AddSqliteAlias(QStringLiteral("BENCH"), QString::fromLocal8Bit(argv[1]));
        const QString templ = services.Temp.filePath(QStringLiteral("template.xlsx"));
        WriteReportTemplate(templ);
        QFile file(templ);
        file.open(QIODevice::ReadOnly);
        services.Store.Documents.insert(QStringLiteral("BENCH\\模板\\报表.XLSX"), file.readAll());
        InstallSpreadsheetBridge();
        QString written;
        SetDesktopOpener([&written](const QUrl& url) {
            written = url.toLocalFile();
            return true;
        });

        TParseQuery query(QStringLiteral("BENCH"));
        query.DocumentPath = QStringLiteral("BENCH\\报表\\导出.QRY");
        query.DocumentLines = {QueryDocument(
            {{QStringLiteral("简单查询"), QStringLiteral("select ID, NAME, CITY, AMOUNT, QTY from T order by ID")}},
            QStringLiteral("<Excel文件 文件名=\"BENCH\\模板\\报表.XLSX\" 查询起始列=\"0\" 查询起始行=\"0\" Excel起始列=\"0\" "
                           "Excel起始行=\"0\" 工作簿=\"\"/>"))};
        if (!query.Execute()) {
            std::fprintf(stderr, "the run did not complete\n");
            return 1;
        }
        QElapsedTimer timer;
        timer.start();
        query.DeliverResult();
        const double seconds = timer.nsecsElapsed() / 1e9;
        // The workbook outlives the services' temporary folder.
        const QString kept = QString::fromLocal8Bit(argc > 2 ? argv[2] : "ours.xlsx");
        QFile::remove(kept);
        QFile::rename(written, kept);
        std::printf("ours: %.3f s\nrss: %ld MB\nfile: %s\n", seconds, PeakRssKb() / 1024, qPrintable(kept));
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
