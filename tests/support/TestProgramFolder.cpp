/*
 * Points QM_PROGRAM_DIR at a temporary directory on construction and restores it on destruction,
 * calling ResetProgramFolder() after each change.
 */
#include "support/TestProgramFolder.h"
#include "platform/base/ProgramFolder.h"
#include <QDir>

TTestProgramFolder::TTestProgramFolder()
{
    // qgetenv() gives an empty array for an unset variable and for an empty one, so this flag
    // tells the destructor which to restore.
    HadOldValue = qEnvironmentVariableIsSet("QM_PROGRAM_DIR");
    OldValue = qgetenv("QM_PROGRAM_DIR");
    const QString source = qEnvironmentVariable("QM_TEST_PROGRAM_SOURCE");
    Valid = Dir.isValid() && !source.isEmpty() && LayOutProgramFolder(source, Dir.path());
    // The build folder also holds the executables: only the program files matter.
    qputenv("QM_PROGRAM_DIR", QFile::encodeName(Dir.path()));
    ResetProgramFolder();
}

TTestProgramFolder::~TTestProgramFolder()
{
    if (HadOldValue)
        qputenv("QM_PROGRAM_DIR", OldValue);
    else
        qunsetenv("QM_PROGRAM_DIR");
    ResetProgramFolder();
}

QString TTestProgramFolder::File(const QString& relative) const
{
    return QDir(Dir.path()).filePath(relative);
}
