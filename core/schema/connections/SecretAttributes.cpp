#include "core/schema/connections/SecretAttributes.h"
#include "core/schema/connections/SecretMask.h"

QList<TOdbcConnectionString::TAttribute> SecretAttributes(const QString& text)
{
    QList<TOdbcConnectionString::TAttribute> found;
    int offset = 0;
    for (;;) {
        const TOdbcConnectionString parsed(text.mid(offset));
        const int brace = parsed.UnclosedBrace();
        bool brokenSecret = false;
        for (TOdbcConnectionString::TAttribute a : parsed.Attributes()) {
            if (!IsSecretKey(a.Key))
                continue;
            brokenSecret = brokenSecret || a.ValueStart == brace;
            a.ValueStart += offset;
            a.Start += offset;
            a.End += offset;
            found << a;
        }
        // A secret whose brace never closes already holds the rest of the string.
        if (brace < 0 || brokenSecret)
            return found;
        offset += brace + 1;
    }
}

QString WithoutSecrets(const QString& text)
{
    QString result = text;
    const QList<TOdbcConnectionString::TAttribute> secrets = SecretAttributes(text);
    for (auto it = secrets.crbegin(); it != secrets.crend(); ++it) {
        if (it->Value.isEmpty())
            continue;
        // With the ";" after it, or with the one before it when it ends the string.
        if (it->End < result.size())
            result.remove(it->Start, it->End + 1 - it->Start);
        else
            result.remove(std::max(it->Start - 1, 0), it->End - std::max(it->Start - 1, 0));
    }
    return result;
}
