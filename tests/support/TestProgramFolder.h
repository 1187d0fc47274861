#pragma once
#include <QString>
#include <QTemporaryDir>

// A private, writable copy of the program folder the build laid out, made the
// program folder for the life of the object (QM_PROGRAM_DIR), so tests can write
// Config.ini, Engine.ini and SysData without touching the build tree or each other.
class TTestProgramFolder {
public:
    TTestProgramFolder();
    ~TTestProgramFolder();
    TTestProgramFolder(const TTestProgramFolder&) = delete;
    TTestProgramFolder& operator=(const TTestProgramFolder&) = delete;

    bool IsValid() const { return Valid; }
    QString Path() const { return Dir.path(); }
    QString File(const QString& relative) const;

private:
    QTemporaryDir Dir;
    QByteArray OldValue;
    bool HadOldValue = false;
    bool Valid = false;
};
