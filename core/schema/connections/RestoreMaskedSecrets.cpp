#include "core/schema/connections/RestoreMaskedSecrets.h"
#include "core/schema/connections/SecretMask.h"
#include "platform/data/OdbcConnectionString.h"

QString RestoreMaskedSecrets(const QString& shown, const QString& original)
{
    const TOdbcConnectionString parsed(shown);
    const TOdbcConnectionString source(original);
    QString result = shown;
    // From the end, so earlier positions stay valid.
    const QList<TOdbcConnectionString::TAttribute>& attributes = parsed.Attributes();
    for (auto it = attributes.crbegin(); it != attributes.crend(); ++it) {
        if (!IsSecretKey(it->Key) || it->Value != SecretMask || !source.Contains(it->Key))
            continue;
        result.replace(it->ValueStart, it->ValueLength, TOdbcConnectionString::QuoteValue(source.Value(it->Key)));
    }
    return result;
}
