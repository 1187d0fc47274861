#pragma once
#include <QString>

// Folders whose files live only as long as the process that made them (a private
// temporary folder): nobody reads them after a crash, so writes there skip the
// flushes to disk that keep other files whole across one. Thread-safe.
void MarkScratchFolder(const QString& folder);
bool IsInScratchFolder(const QString& path);
