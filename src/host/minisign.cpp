/*
 * Parses minisign public keys and signature texts, and checks a package held in memory or in a
 * file against them with libsodium. Parsing fixes the length of the binary fields, which later
 * calls rely on because they hand raw pointers to the library. Both verify functions run precheck
 * first, then build the signed message, either the data itself or its BLAKE2b-512 hash, and pass
 * it to verifyWith. They answer with an empty string for success and a reason otherwise.
 */
#include "minisign.h"

#include <QFile>
#include <QList>

#include <sodium.h>

namespace elmiro {

namespace {

constexpr qsizetype kKeyIdBytes = 8;
constexpr qsizetype kSignatureBytes = crypto_sign_BYTES;          // 64
constexpr qsizetype kPublicKeyBytes = crypto_sign_PUBLICKEYBYTES; // 32
constexpr qsizetype kHashBytes = crypto_generichash_BYTES_MAX;    // 64: BLAKE2b-512
constexpr char kUntrustedPrefix[] = "untrusted comment: ";
constexpr char kTrustedPrefix[] = "trusted comment: ";

bool sodiumReady()
{
    // Runs once, on the first call. sodium_init gives 0 on success, 1 when already initialised and
    // -1 on failure, so both non-negative values count as ready.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::optional<QByteArray> strictBase64(const QByteArray& text)
{
    // With this option a stray character is an error; the default decoding would skip it and
    // return bytes from damaged text.
    auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return decoded.decoded;
}

QList<QByteArray> textLines(const QByteArray& text)
{
    QList<QByteArray> lines = text.split('\n');
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    // Only empty lines at the end go, so a final newline does not change the line count that the
    // parsers check. Empty lines in between stay and count.
    while (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

std::optional<MinisignPublicKey> keyFromLine(const QByteArray& line)
{
    const auto bytes = strictBase64(line.trimmed());
    // Two bytes of algorithm, eight of key id and 32 of key: 42 in total.
    if (!bytes || bytes->size() != 2 + kKeyIdBytes + kPublicKeyBytes || !bytes->startsWith("Ed"))
        return std::nullopt;
    return MinisignPublicKey{bytes->mid(2, kKeyIdBytes), bytes->mid(2 + kKeyIdBytes)};
}

// The signature must hold 64 bytes and the key 32, since neither length is passed on; the parse
// functions ensure both.
bool verifyDetached(const QByteArray& signature, const QByteArray& message, const QByteArray& key)
{
    return crypto_sign_verify_detached(
               reinterpret_cast<const unsigned char*>(signature.constData()),
               reinterpret_cast<const unsigned char*>(message.constData()),
               static_cast<unsigned long long>(message.size()),
               reinterpret_cast<const unsigned char*>(key.constData())) == 0;
}

// The checks around the data's own signature: key id first, then the global signature.
QString verifyWith(const MinisignSignature& signature, const MinisignPublicKey& key,
                   const QByteArray& signedMessage)
{
    if (!verifyDetached(signature.signature, signedMessage, key.key))
        return QStringLiteral("the signature does not match the package");
    // This signature covers the 64 signature bytes followed directly by the comment text, which
    // ties the comment to this package's signature.
    if (!verifyDetached(signature.globalSignature, signature.signature + signature.trustedComment,
                        key.key))
        return QStringLiteral("the trusted comment's signature is not valid");
    return {};
}

// Has to pass before verifyWith or any hashing, as it initialises the library. Comparing key ids
// here also lets a different key be reported as such instead of as a failed match.
QString precheck(const MinisignSignature& signature, const MinisignPublicKey& key)
{
    if (!sodiumReady())
        return QStringLiteral("the signature library could not start");
    if (signature.keyId != key.keyId)
        return QStringLiteral("the package is signed by another key");
    return {};
}

} // namespace

std::optional<MinisignPublicKey> MinisignPublicKey::parse(const QString& text, QString* error)
{
    const QByteArray trimmed = text.trimmed().toLatin1();
    if (auto key = keyFromLine(trimmed))
        return key;
    // The base64 text of a whole public key file: a comment line, then the key line.
    if (const auto file = strictBase64(trimmed)) {
        const QList<QByteArray> lines = textLines(*file);
        if (lines.size() == 2 && lines[0].startsWith(kUntrustedPrefix))
            if (auto key = keyFromLine(lines[1]))
                return key;
    }
    if (error)
        *error = QStringLiteral("the update public key is not valid");
    return std::nullopt;
}

std::optional<MinisignSignature> MinisignSignature::parse(const QByteArray& text, QString* error)
{
    auto fail = [error](const char* why) {
        if (error)
            *error =
                QStringLiteral("the package signature is malformed: ") + QLatin1StringView(why);
        return std::nullopt;
    };
    const QList<QByteArray> lines = textLines(text);
    if (lines.size() != 4)
        return fail("it must have four lines");
    if (!lines[0].startsWith(kUntrustedPrefix))
        return fail("no untrusted comment");
    const auto sig = strictBase64(lines[1].trimmed());
    if (!sig || sig->size() != 2 + kKeyIdBytes + kSignatureBytes)
        return fail("the signature line is not valid");
    MinisignSignature s;
    // The case of the second letter decides: "ED" signs the hash of the data, "Ed" the data
    // itself.
    if (sig->startsWith("ED"))
        s.prehashed = true;
    else if (sig->startsWith("Ed"))
        s.prehashed = false;
    else
        return fail("unknown signature algorithm");
    s.keyId = sig->mid(2, kKeyIdBytes);
    s.signature = sig->mid(2 + kKeyIdBytes);
    if (!lines[2].startsWith(kTrustedPrefix))
        return fail("no trusted comment");
    // sizeof counts the closing null, so 18 - 1 skips the 17 characters of the prefix. The rest is
    // not trimmed, because spaces at its end are part of the signed text.
    s.trustedComment = lines[2].mid(int(sizeof kTrustedPrefix) - 1);
    const auto global = strictBase64(lines[3].trimmed());
    if (!global || global->size() != kSignatureBytes)
        return fail("the trusted comment's signature is not valid");
    s.globalSignature = *global;
    return s;
}

QString verifyMinisignData(const QByteArray& data, const MinisignSignature& signature,
                           const MinisignPublicKey& key)
{
    if (QString refusal = precheck(signature, key); !refusal.isEmpty())
        return refusal;
    if (!signature.prehashed)
        return verifyWith(signature, key, data);
    QByteArray hash(kHashBytes, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char*>(hash.data()), size_t(hash.size()),
                       reinterpret_cast<const unsigned char*>(data.constData()),
                       static_cast<unsigned long long>(data.size()), nullptr, 0);
    return verifyWith(signature, key, hash);
}

QString verifyMinisignFile(const QString& path, const MinisignSignature& signature,
                           const MinisignPublicKey& key)
{
    if (QString refusal = precheck(signature, key); !refusal.isEmpty())
        return refusal;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("the package cannot be read: ") + file.errorString();
    // This form is verified over the whole content in one call, so the file is held in memory; the
    // prehashed form below reads 64 KiB at a time.
    if (!signature.prehashed) {
        const QByteArray data = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return QStringLiteral("the package cannot be read: ") + file.errorString();
        return verifyWith(signature, key, data);
    }
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, size_t(kHashBytes));
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(chunk.data(), chunk.size());
        // A negative count is an error and zero the end of the file; taking both as the end would
        // hash a truncated package.
        if (n < 0)
            return QStringLiteral("the package cannot be read: ") + file.errorString();
        if (n == 0)
            break;
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(chunk.constData()),
                                  static_cast<unsigned long long>(n));
    }
    QByteArray hash(kHashBytes, Qt::Uninitialized);
    // The length must equal the one given to init. The result is the same hash that
    // verifyMinisignData computes in one call.
    crypto_generichash_final(&state, reinterpret_cast<unsigned char*>(hash.data()),
                             size_t(hash.size()));
    return verifyWith(signature, key, hash);
}

} // namespace elmiro
