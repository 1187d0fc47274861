#pragma once
#include <QString>

// User passwords are kept as Argon2id hashes (libsodium's encoded form, which
// carries its own salt and cost), never in the clear.
QString HashPassword(const QString& password);
bool IsPasswordHash(const QString& text);
bool VerifyPassword(const QString& hash, const QString& password);

// What a list shows for a password: a mask of fixed width, so that neither the
// password nor its length shows; nothing for an empty one.
QString PasswordMask(const QString& stored);
