/*
 * Hashes and checks passwords through libsodium. New passwords are stored as Argon2id strings,
 * while checkPassword also matches a stored plain-text password and reports that as a separate
 * legacy result. initSodium runs before each libsodium use, and the working copies of password
 * bytes are wiped after use.
 */
#include "password.h"

#include <sodium.h>

#include <QByteArray>
#include <stdexcept>

namespace orbel {

namespace {
void initSodium()
{
    // The static runs sodium_init once per process; a failure is remembered, and every later call
    // throws again.
    static const bool ok = sodium_init() >= 0;
    if (!ok) throw std::runtime_error("libsodium could not be initialised");
}
}  // namespace

QString hashPassword(const QString &plain)
{
    initSodium();
    QByteArray utf8 = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                              crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13) != 0) {
        sodium_memzero(utf8.data(), static_cast<size_t>(utf8.size()));
        throw std::runtime_error("out of memory while hashing a password");
    }
    sodium_memzero(utf8.data(), static_cast<size_t>(utf8.size()));
    // The encoded hash is null-terminated ASCII, so the Latin-1 conversion keeps it exact.
    return QString::fromLatin1(out);
}

bool isPasswordHash(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2id$"));
}

PasswordMatch checkPassword(const QString &typed, const QString &stored)
{
    initSodium();
    QByteArray utf8 = typed.toUtf8();
    PasswordMatch result = PasswordMatch::No;
    if (isPasswordHash(stored)) {
        QByteArray h = stored.toLatin1();
        // Verification reads the parameters and salt from the stored string itself, so hashes made
        // with other limits still verify.
        if (crypto_pwhash_str_verify(h.constData(), utf8.constData(), static_cast<unsigned long long>(utf8.size())) == 0)
            result = PasswordMatch::Yes;
    } else {
        QByteArray s = stored.toUtf8();
        // The length is checked first because sodium_memcmp compares a fixed number of bytes;
        // passwords of different lengths simply do not match.
        if (s.size() == utf8.size() && sodium_memcmp(s.constData(), utf8.constData(), static_cast<size_t>(s.size())) == 0)
            result = PasswordMatch::YesLegacyPlain;
        sodium_memzero(s.data(), static_cast<size_t>(s.size()));
    }
    sodium_memzero(utf8.data(), static_cast<size_t>(utf8.size()));
    return result;
}

QString randomPassword(int length)
{
    initSodium();
    // No 0/O, 1/l/I: read aloud or copied from paper without mistakes.
    static const char alphabet[] = "abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    const uint32_t n = sizeof(alphabet) - 1;
    QString out;
    // randombytes_uniform picks evenly across the alphabet with no modulo bias. A length of zero
    // or less gives an empty string.
    for (int i = 0; i < length; ++i) out += QLatin1Char(alphabet[randombytes_uniform(n)]);
    return out;
}

}  // namespace orbel
