#pragma once
#include <QString>

// What stands on screen for a stored secret: a mask of fixed width, so that neither
// the secret nor its length shows. An empty value stays empty, so the user still
// sees whether one is set.
inline const QString SecretMask = QStringLiteral("********");

// Whether a key of a connection holds a secret ("Password", "PWD", any case).
bool IsSecretKey(const QString& key);
// The value as it may be shown: the mask for a non-empty secret, else the value.
QString ShownValue(const QString& key, const QString& value);
