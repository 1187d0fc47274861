#include "core/schema/connections/RestoreMaskedSecrets.h"
#include "core/schema/connections/SecretAttributes.h"
#include "core/schema/connections/SecretMask.h"

namespace {

// How many secrets of the same key stand before the one at `index`.
int OccurrenceOf(const QList<TOdbcConnectionString::TAttribute>& secrets, qsizetype index)
{
    int n = 0;
    for (qsizetype i = 0; i < index; ++i)
        n += secrets.at(i).Key.compare(secrets.at(index).Key, Qt::CaseInsensitive) == 0;
    return n;
}

}  // namespace

QString RestoreMaskedSecrets(const QString& shown, const QString& original)
{
    const QList<TOdbcConnectionString::TAttribute> masked = SecretAttributes(shown);
    const QList<TOdbcConnectionString::TAttribute> stored = SecretAttributes(original);
    QString result = shown;
    // From the end, so earlier positions stay valid.
    for (qsizetype i = masked.size() - 1; i >= 0; --i) {
        const TOdbcConnectionString::TAttribute& m = masked.at(i);
        if (m.Value != SecretMask)
            continue;
        int wanted = OccurrenceOf(masked, i);
        for (const TOdbcConnectionString::TAttribute& s : stored) {
            if (s.Key.compare(m.Key, Qt::CaseInsensitive) != 0 || wanted-- > 0)
                continue;
            // The stored value's own text, braces and all, as it was written.
            result.replace(m.ValueStart, m.ValueLength, original.mid(s.ValueStart, s.ValueLength));
            break;
        }
    }
    return result;
}
