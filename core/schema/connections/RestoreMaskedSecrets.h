#pragma once
#include <QString>

// The connection string a user edited from a masked one: every secret whose shown
// value is still the mask takes its value from `original` (the same key there), so
// editing other parts never loses the password; a secret typed anew is kept. The rest
// of the text stays exactly as the user wrote it.
QString RestoreMaskedSecrets(const QString& shown, const QString& original);
