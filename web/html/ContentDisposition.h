#pragma once
#include <QString>

// The Content-Disposition of a file sent to a browser: `kind` is "attachment" or
// "inline". The name loses its control characters, so it can never end the header;
// it goes as ASCII for old browsers (anything else as "_") and whole in UTF-8 for the
// others.
QString ContentDisposition(const QString& kind, const QString& fileName);
