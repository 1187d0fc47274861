#pragma once
#include "core/repository/store/RepositoryId.h"
#include <QString>

// How the repository and query pages write a stored file's size and time, in the
// server's locale (the host's LC_ALL or LANG).

// "0 KB" for nothing, "1 KB" up to 1024 bytes, else the kilobytes rounded up, with
// the locale's thousands separator: 1048576 bytes are "1,024 KB".
QString RepositorySizeText(qint64 bytes);
void AppendRepositorySizeText(QString& out, qint64 bytes);
// The identity's moment as the locale's short date and time, the time left out at
// exactly midnight.
QString RepositoryStampText(const TRepositoryId& id);
void AppendRepositoryStampText(QString& out, const TRepositoryId& id);
