// Lays out the tables that ship in the program folder's "SysData": the database
// mapping table QM__DATABASE, empty. The build runs it; the program never makes it.
#include "core/common/constants/SharedConstants.h"
#include "core/common/db/TableCreation.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: qm_make_sysdata <SysData folder>\n");
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    try {
        QDir().mkpath(folder);
        TTable table;
        table.SetDatabaseName(folder);
        table.SetTableName(SDatabaseTable);
        if (!table.Exists())
            CreateTableFromSpec(&table, SDatabaseSpec, true);
    } catch (const Exception& e) {
        std::fprintf(stderr, "qm_make_sysdata: %s\n", e.what());
        return 1;
    }
    return 0;
}
