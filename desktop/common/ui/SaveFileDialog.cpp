/*
 * Asks where to save a file and returns the chosen path, or an empty string when there is none. A
 * relative name is first placed in a start folder, then the modal seam or else a file dialog makes
 * the choice. The folder of that choice is kept for the rest of the run and is where the next
 * relative name starts.
 */
#include "desktop/common/ui/SaveFileDialog.h"
#include "platform/base/ModalSeam.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString& LastFolder()
{
    static QString folder;
    return folder;
}

} // namespace

QString ChooseSaveFile(QWidget* parent, const QString& title, const QString& fileName, const QStringList& filters,
                       const QString& defaultSuffix, bool confirmOverwrite)
{
    QString start = fileName;
    // An absolute name keeps its own folder. A relative one goes into the folder chosen last or,
    // if that is unset or gone, into the documents folder, and into the home folder when that does
    // not exist either.
    if (QFileInfo(fileName).isRelative()) {
        QString folder = LastFolder();
        if (folder.isEmpty() || !QDir(folder).exists())
            folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (folder.isEmpty() || !QDir(folder).exists())
            folder = QDir::homePath();
        start = QDir(folder).filePath(fileName);
    }
    QString chosen;
    if (const auto answer = AnswerFromSeam({QStringLiteral("SaveFile"), title, QString(),
                                            {{QStringLiteral("FileName"), start},
                                             {QStringLiteral("Filters"), filters},
                                             {QStringLiteral("DefaultSuffix"), defaultSuffix}}})) {
        if (answer->Accepted)
            chosen = answer->Values.value(QStringLiteral("FileName")).toString();
    } else {
        QFileDialog dialog(parent, title, start);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !confirmOverwrite);
        dialog.setNameFilters(filters);
        dialog.setDefaultSuffix(defaultSuffix);
        dialog.selectFile(start);
        if (dialog.exec() == QDialog::Accepted)
            chosen = dialog.selectedFiles().value(0);
    }
    // A cancelled choice leaves the remembered folder as it was.
    if (!chosen.isEmpty())
        LastFolder() = QFileInfo(chosen).absolutePath();
    return chosen;
}
