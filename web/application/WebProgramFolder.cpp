/*
 * Points the process at a program folder through QM_PROGRAM_DIR and keeps the global options store
 * in step with it.
 */
#include "web/application/WebProgramFolder.h"
#include "core/common/settings/OptionSet.h"
#include "platform/base/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <memory>

namespace {
std::unique_ptr<TOptionSet> webOptions;
}

void UseWebProgramFolder(const QString& folder)
{
    if (!folder.isEmpty()) {
        const QString wanted = QDir::cleanPath(folder);
        if (qEnvironmentVariable("QM_PROGRAM_DIR") != wanted) {
            qputenv("QM_PROGRAM_DIR", QFile::encodeName(wanted));
            ResetProgramFolder();
        }
    }
    // Raises the platform's message for a folder that cannot be used.
    const QString configFile = ConfigFileName();
    if (!webOptions || webOptions->FileName() != configFile) {
        auto options = std::make_unique<TOptionSet>(configFile);
        // The global pointer moves to the new store before the assignment below destroys the old
        // one, so it never points at a freed store.
        OptionSet = options.get();
        webOptions = std::move(options);
    }
}
