#pragma once
#include <QByteArray>
#include <QString>

// Session identifiers: 128 bits from the operating system's random source, written as
// 32 lower-case hexadecimal digits. Only their hash is ever stored.
QString NewSessionId();
bool IsWellFormedSessionId(const QString& id);
// The stored form: SHA-256, 64 hexadecimal digits.
QString SessionIdHash(const QString& id);

// The token every form of a session carries, and that each post must bring back: a
// MAC of the session's identifier under the key all hosts of the database share.
// Anonymous visitors get an identifier too (nothing is stored for them), so the
// login form is signed the same way.
QString CsrfToken(const QByteArray& key, const QString& sessionId);
bool IsValidCsrfToken(const QByteArray& key, const QString& sessionId, const QString& token);

// The posted field that carries the token; the framework takes it out before any
// page sees the fields.
inline const QString CsrfFieldName = QStringLiteral("__qmcsrf");

// html with a hidden token field after the opening tag of each post form that posts
// back to this site (no action, or an action without scheme and host), so a form
// of a stored page that posts elsewhere never carries the token away.
QString InsertCsrfField(const QString& html, const QString& token);
