#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace elmiro {

// A minisign public key: its 8-byte key id and the Ed25519 key.
struct MinisignPublicKey {
    QByteArray keyId;
    QByteArray key;

    // Accepts the key line of a minisign public key file ("RW…", 56 characters) or the
    // base64 text of the whole file (152 characters). Returns nothing and sets `error`
    // for anything else.
    static std::optional<MinisignPublicKey> parse(const QString& text, QString* error);
};

// A minisign signature file: the signature of the data (legacy "Ed": of the data itself;
// prehashed "ED": of its BLAKE2b-512 hash), the trusted comment and the global signature
// that binds the comment to the signature.
struct MinisignSignature {
    bool prehashed = true;
    QByteArray keyId;
    QByteArray signature;
    QByteArray trustedComment;
    QByteArray globalSignature;

    static std::optional<MinisignSignature> parse(const QByteArray& text, QString* error);
};

// Verifies the file at `path` against `signature` and `key`: same key id, a valid
// signature of the file, a valid global signature over the trusted comment. Returns an
// empty text on success, otherwise why it was refused. The legacy form reads the whole
// file into memory, so callers cap the size beforehand.
QString verifyMinisignFile(const QString& path, const MinisignSignature& signature,
                           const MinisignPublicKey& key);
QString verifyMinisignData(const QByteArray& data, const MinisignSignature& signature,
                           const MinisignPublicKey& key);

} // namespace elmiro
