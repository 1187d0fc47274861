#pragma once
#include <QString>

// The icon and the type name the repository pages show for a stored file, judged by
// its last extension without regard to case.
QString IconFileForExtension(const QString& fileName);
QString TypeNameForExtension(const QString& fileName);
