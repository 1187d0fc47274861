// Writes the empty web configuration table into the folder given as argument: the
// web extension's folder of the program's "Web" folder. Run by the build; the
// release dialog fills its first record.
#include "platform/data/FieldDefs.h"
#include "platform/data/LocalTableFile.h"
#include "platform/base/Exception.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: qm-make-webconfig FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    try {
        QDir().mkpath(folder);
        // The programs address these by position; the names only document them.
        TFieldDefs fields;
        fields.Add(QStringLiteral("DBALIAS"), ftString, 255);
        fields.Add(QStringLiteral("USERNAME"), ftString, 255);
        fields.Add(QStringLiteral("PASSWORD"), ftString, 255);
        fields.Add(QStringLiteral("APPDIR"), ftString, 255);
        LocalTableFile::Create(folder, QStringLiteral("qmwebcfg"), fields, TIndexDefs());
        QFile::setPermissions(LocalTableFile::PathOf(folder, QStringLiteral("qmwebcfg")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
