#pragma once
// ScrambleText: the scrambler of stored passwords (database logins, the web
// configuration). Its key is the setting [DB] ScrambleKey, whose default is the
// built-in 59-character key, the same in both deliverables.
//
// The stored form is "QMS1:" followed by URL-safe base64 of a random nonce and the
// text encrypted and authenticated with XChaCha20-Poly1305 (libsodium) under a key
// hashed from the setting: printable ASCII, so no zero byte can cut a stored
// password. As before, applying ScrambleText to its own result gives the text back:
// a text that is a stored form under the key is unscrambled, any other text is
// scrambled. The empty text stays empty. A stored form made under another key is no
// stored form under this one: changing the setting makes stored passwords unreadable.
#include <QString>

QString ScrambleText(const QString& text);
QString ScrambleText(const QString& text, const QString& key);

// The explicit directions, for callers that know which one they want.
QString ScrambleToStored(const QString& plain, const QString& key);
// The plain text of a stored form; raises Exception when text is none under key.
QString UnscrambleStored(const QString& stored, const QString& key);
bool IsScrambledText(const QString& text, const QString& key);

// A password as a file holds it, in the stored form or, written by an older version,
// in the clear: the plain text. A stored form is unscrambled under the key in force
// (one made under another key raises Exception, as UnscrambleStored); any other text
// is an older clear value and is taken as it stands.
QString PlainOfStoredPassword(const QString& value);
// Whether such a value still holds a password in the clear (to be rewritten in the
// stored form).
bool IsClearStoredPassword(const QString& value);

// The key in force: [DB] ScrambleKey through OptionSet, or the built-in key where
// there is no store or the setting is empty.
QString ScramblerKeySetting();
