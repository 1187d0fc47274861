#pragma once
#include <QString>

// The connection string a user edited from a masked one: every secret whose shown
// value is still the mask takes its value, as written, from the same key of
// `original` (the second PWD from the second PWD), so editing other parts never loses
// the password; a secret typed anew is kept. The rest of the text stays exactly as the
// user wrote it. Also a string that does not parse comes back as it was.
QString RestoreMaskedSecrets(const QString& shown, const QString& original);
