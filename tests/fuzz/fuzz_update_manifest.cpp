// Any bytes as an update manifest, a signature file, a public key or a version: reading
// them never crashes, whatever is accepted is well-formed, and nothing verifies without
// the signing key.
#include "minisign.h"
#include "semver.h"
#include "updater.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    if (const auto m =
            elmiro::UpdateManifest::parse(bytes, QStringLiteral("linux-x86_64"), false, nullptr)) {
        if (!elmiro::SemVer::parse(m->version) || m->size < 1 || m->signature.isEmpty() ||
            (m->packageUrl.scheme() != u"https" && m->packageUrl.scheme() != u"http"))
            std::abort();
    }

    if (const auto s = elmiro::MinisignSignature::parse(bytes, nullptr)) {
        if (s->keyId.size() != 8 || s->signature.size() != 64 || s->globalSignature.size() != 64)
            std::abort();
        // A key of the same id that never signed anything: nothing verifies.
        const elmiro::MinisignPublicKey key{s->keyId, QByteArray(32, '\x2a')};
        if (elmiro::verifyMinisignData(bytes, *s, key).isEmpty())
            std::abort();
    }

    const QString text = QString::fromUtf8(bytes);
    if (const auto k = elmiro::MinisignPublicKey::parse(text, nullptr))
        if (k->keyId.size() != 8 || k->key.size() != 32)
            std::abort();
    if (const auto v = elmiro::SemVer::parse(text)) {
        if (v->compare(*v) != 0 || elmiro::isNewerVersion(text, text))
            std::abort();
    }
    return 0;
}
