/*
 * Encrypts stored passwords under a key hashed from a setting and turns them back into text. Both
 * directions share one layout (prefix, then base64 of nonce, ciphertext and tag) and one key
 * derivation, so a change to either makes existing stored values unreadable. TryUnscramble is the
 * one decoder: it reports failure as an empty optional, which UnscrambleStored turns into an
 * exception, IsScrambledText into false and ScrambleText into a reason to encrypt.
 */
#include "core/common/Scrambler.h"
#include "core/common/constants/SharedConstants.h"
#include "platform/base/Exception.h"
#include "core/common/settings/OptionSet.h"
#include "core/common/settings/SettingsKeyTable.h"

#include <QByteArray>
#include <optional>
#include <sodium.h>

namespace {

const QByteArray StoredPrefix = QByteArrayLiteral("QMS1:");
constexpr auto Base64Options = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

void InitSodium()
{
    // The static runs sodium_init once, on the first call; a negative result is kept, so each
    // later call raises again.
    static const int ready = sodium_init();
    if (ready < 0)
        throw Exception(QStringLiteral("加密库 libsodium 不能初始化."));
}

QByteArray DeriveKey(const QString& key)
{
    // The label is part of the hashed material, so altering it changes the key made from every
    // setting.
    const QByteArray material = QByteArrayLiteral("Quillmere ScrambleText v1\n") + key.toUtf8();
    QByteArray out(crypto_aead_xchacha20poly1305_ietf_KEYBYTES, '\0');
    crypto_generichash(reinterpret_cast<unsigned char*>(out.data()), size_t(out.size()),
                       reinterpret_cast<const unsigned char*>(material.constData()), size_t(material.size()), nullptr, 0);
    return out;
}

std::optional<QString> TryUnscramble(const QString& text, const QString& key)
{
    if (!text.startsWith(QLatin1String(StoredPrefix)))
        return std::nullopt;
    const QByteArray encoded = text.mid(StoredPrefix.size()).toLatin1();
    // Without the abort option the decoder would skip invalid characters; with it a damaged text
    // is refused here.
    const auto decoded = QByteArray::fromBase64Encoding(encoded, Base64Options | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const QByteArray& blob = *decoded;
    const qsizetype nonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
    const qsizetype tagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;
    // The shortest possible blob is 24 + 16 = 40 bytes, nonce and tag around an empty message;
    // this check keeps the size of plain from going negative.
    if (blob.size() < nonceSize + tagSize)
        return std::nullopt;
    InitSodium();
    const QByteArray k = DeriveKey(key);
    QByteArray plain(blob.size() - nonceSize - tagSize, '\0');
    unsigned long long plainLength = 0;
    const int rc = crypto_aead_xchacha20poly1305_ietf_decrypt(
        reinterpret_cast<unsigned char*>(plain.data()), &plainLength, nullptr,
        reinterpret_cast<const unsigned char*>(blob.constData() + nonceSize), size_t(blob.size() - nonceSize), nullptr,
        0, reinterpret_cast<const unsigned char*>(blob.constData()), reinterpret_cast<const unsigned char*>(k.constData()));
    // A wrong key and a changed or cut blob fail the tag check alike.
    if (rc != 0)
        return std::nullopt;
    plain.resize(qsizetype(plainLength));
    return QString::fromUtf8(plain);
}

} // namespace

QString ScrambleToStored(const QString& plain, const QString& key)
{
    if (plain.isEmpty())
        return {};
    InitSodium();
    const QByteArray k = DeriveKey(key);
    const QByteArray message = plain.toUtf8();
    const qsizetype nonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
    QByteArray blob(nonceSize + message.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES, '\0');
    // A fresh nonce makes two results for the same text differ, so stored forms cannot be compared
    // to see whether passwords are equal.
    randombytes_buf(blob.data(), size_t(nonceSize));
    unsigned long long cipherLength = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        reinterpret_cast<unsigned char*>(blob.data() + nonceSize), &cipherLength,
        reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size()), nullptr, 0, nullptr,
        reinterpret_cast<const unsigned char*>(blob.constData()), reinterpret_cast<const unsigned char*>(k.constData()));
    blob.resize(nonceSize + qsizetype(cipherLength));
    return QString::fromLatin1(StoredPrefix + blob.toBase64(Base64Options));
}

QString UnscrambleStored(const QString& stored, const QString& key)
{
    if (stored.isEmpty())
        return {};
    if (const auto plain = TryUnscramble(stored, key))
        return *plain;
    throw Exception(QStringLiteral("保存的密码不能解密: 它不是用当前的密钥 [DB] %1 加密的.").arg(Settings::ScrambleKey));
}

bool IsScrambledText(const QString& text, const QString& key)
{
    return TryUnscramble(text, key).has_value();
}

QString PlainOfStoredPassword(const QString& value)
{
    // An empty value does not count as clear; it goes to UnscrambleStored, which returns it empty.
    return IsClearStoredPassword(value) ? value : UnscrambleStored(value, ScramblerKeySetting());
}

bool IsClearStoredPassword(const QString& value)
{
    // Only the prefix is tested, so a damaged stored form raises later instead of passing as a
    // clear password.
    return !value.isEmpty() && !value.startsWith(QLatin1String(StoredPrefix));
}

QString ScrambleText(const QString& text, const QString& key)
{
    if (text.isEmpty())
        return {};
    if (const auto plain = TryUnscramble(text, key))
        return *plain;
    return ScrambleToStored(text, key);
}

QString ScrambleText(const QString& text)
{
    return ScrambleText(text, ScramblerKeySetting());
}

QString ScramblerKeySetting()
{
    const QString key = ReadOptionString(Settings::DB, Settings::ScrambleKey, QString::fromLatin1(ScramblerKey));
    return key.isEmpty() ? QString::fromLatin1(ScramblerKey) : key;
}
