/*
 * Tells secret keys by name, trimmed and in any case, so that ShownValue masks " pwd " like "PWD".
 */
#include "core/schema/connections/SecretMask.h"

bool IsSecretKey(const QString& key)
{
    const QString k = key.trimmed();
    return k.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0
        || k.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0;
}

QString ShownValue(const QString& key, const QString& value)
{
    return IsSecretKey(key) && !value.isEmpty() ? SecretMask : value;
}
