/*
 * Stores and verifies passwords as libsodium Argon2id strings, hashing the UTF-8 bytes of the NFC
 * form; a stored value without the Argon2id prefix is compared as readable text instead.
 */
#include "foundation/passwordhash.h"
#include "foundation/textorder.h"

#include <sodium.h>

#include <algorithm>
#include <new>
#include <stdexcept>

namespace {

void initialiseOnce()
{
    // A throw leaves the static uninitialised, so the next call tries sodium_init() again.
    static const bool ready = [] {
        if (sodium_init() < 0)
            throw std::runtime_error("libsodium could not be initialised");
        return true;
    }();
    (void)ready;
}

} // namespace

QString PasswordHash::hash(const QString& password)
{
    initialiseOnce();
    const QByteArray bytes = TextOrder::normalized(password).toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // The only failure is the memory the hash works in.
    if (crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::bad_alloc();
    // The encoded hash is NUL-terminated ASCII, so Latin-1 takes it byte for byte.
    return QString::fromLatin1(out);
}

bool PasswordHash::isHash(const QString& stored)
{
    return stored.startsWith(QLatin1String(crypto_pwhash_argon2id_STRPREFIX));
}

bool PasswordHash::matches(const QString& stored, const QString& password)
{
    if (!isHash(stored))
        return TextOrder::normalized(stored) == TextOrder::normalized(password);
    initialiseOnce();
    const QByteArray encoded = stored.toLatin1();
    // A value longer than any hash is damaged, and the verifier reads a fixed-size buffer.
    if (encoded.size() >= qsizetype{crypto_pwhash_STRBYTES})
        return false;
    // Zero-filled, and the value is at most STRBYTES - 1 bytes, so the copy always ends in the NUL
    // the verifier expects.
    char buffer[crypto_pwhash_STRBYTES] = {};
    std::copy(encoded.cbegin(), encoded.cend(), buffer);
    const QByteArray bytes = TextOrder::normalized(password).toUtf8();
    return crypto_pwhash_str_verify(buffer, bytes.constData(),
                                    static_cast<unsigned long long>(bytes.size())) == 0;
}
