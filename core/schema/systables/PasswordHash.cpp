#include "core/schema/systables/PasswordHash.h"
#include "platform/base/Exception.h"
#include <sodium.h>

namespace {

void InitSodium()
{
    if (sodium_init() < 0)
        throw Exception(QStringLiteral("密码加密库不能初始化."));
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

bool IsPasswordHash(const QString& text)
{
    return text.startsWith(QLatin1String(crypto_pwhash_argon2id_STRPREFIX));
}

bool VerifyPassword(const QString& hash, const QString& password)
{
    InitSodium();
    const QByteArray h = hash.toLatin1();
    const QByteArray plain = password.toUtf8();
    return IsPasswordHash(hash) && crypto_pwhash_str_verify(h.constData(), plain.constData(), quint64(plain.size())) == 0;
}

QString PasswordMask(const QString& stored)
{
    return stored.isEmpty() ? QString() : QStringLiteral("********");
}
