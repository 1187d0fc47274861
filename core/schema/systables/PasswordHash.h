#pragma once
#include <QString>

// User passwords are kept as Argon2id hashes (libsodium's encoded form, which
// carries its own salt and cost), never in the clear.
QString HashPassword(const QString& password);
// Whether a stored value is written as a hash (it may still be cut short or
// otherwise broken: such a value matches no password).
bool IsPasswordHash(const QString& stored);

// The one rule by which a typed password is checked against the stored value:
// - a hash is checked by libsodium; a hash that is cut short or otherwise broken
//   matches nothing;
// - any other value is a password stored in the clear by an older program or
//   another tool, compared in constant time, so that the time taken tells nothing
//   about how much of it was right;
// - an empty stored value matches only an empty typed one.
// Never raises for a stored value of any shape.
bool VerifyPassword(const QString& stored, const QString& typed);
// A password stored in the clear: once it has verified, whoever checked it puts
// HashPassword of the typed password in its place, in the write that finds the
// row by the value it read.
bool IsClearPassword(const QString& stored);

// What a list shows for a password: a mask of fixed width, so that neither the
// password nor its length shows; nothing for an empty one.
QString PasswordMask(const QString& stored);
