#include "core/schema/systables/PasswordHash.h"
#include "platform/base/Exception.h"
#include <sodium.h>

namespace {

void InitSodium()
{
    if (sodium_init() < 0)
        throw Exception(QStringLiteral("密码加密库不能初始化."));
}

// Compares without stopping at the first difference. The lengths may differ:
// only then does the time depend on the stored value, by its length alone.
bool SameBytes(const QByteArray& a, const QByteArray& b)
{
    return a.size() == b.size() && sodium_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

}  // namespace

QString HashPassword(const QString& password)
{
    InitSodium();
    const QByteArray plain = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, plain.constData(), quint64(plain.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw Exception(QStringLiteral("内存不足, 不能加密密码."));
    return QString::fromLatin1(out);
}

bool IsPasswordHash(const QString& stored)
{
    return stored.startsWith(QLatin1String(crypto_pwhash_argon2id_STRPREFIX));
}

bool IsClearPassword(const QString& stored)
{
    return !stored.isEmpty() && !IsPasswordHash(stored);
}

bool VerifyPassword(const QString& stored, const QString& typed)
{
    const QByteArray plain = typed.toUtf8();
    if (!IsPasswordHash(stored)) {
        InitSodium();
        return SameBytes(stored.toUtf8(), plain);
    }
    // The encoded form is ASCII and ends at its terminating zero: anything else in
    // it is a broken hash, which the Latin-1 bytes keep broken.
    const QByteArray hash = stored.toLatin1();
    if (hash.size() >= crypto_pwhash_STRBYTES || hash.contains('\0'))
        return false;
    InitSodium();
    return crypto_pwhash_str_verify(hash.constData(), plain.constData(), quint64(plain.size())) == 0;
}

QString PasswordMask(const QString& stored)
{
    return stored.isEmpty() ? QString() : QStringLiteral("********");
}
