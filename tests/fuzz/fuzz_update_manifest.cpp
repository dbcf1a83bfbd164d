// Any bytes as an update manifest, an update package, a signature file, a public key or a
// version: reading them never crashes, whatever is accepted is well-formed, and nothing
// verifies without the signing key.
#include "minisign.h"
#include "semver.h"
#include "updater.h"

#include <QBuffer>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    if (const auto m =
            elmiro::UpdateManifest::parse(bytes, QStringLiteral("linux-x86_64"), false, nullptr)) {
        if (!elmiro::SemVer::parse(m->version) || m->size < 1 || m->signature.isEmpty() ||
            m->packageUrl.scheme() != u"https")
            std::abort();
    }

    {
        // The two known entries, in order, within the bytes, and nothing after them.
        QByteArray copy = bytes;
        QBuffer package(&copy);
        package.open(QIODevice::ReadOnly);
        if (const auto entries = elmiro::readUpdatePackage(package, nullptr)) {
            if (entries->size() != 2 || entries->at(0).name != u"elmiro" ||
                entries->at(1).name != u"elmiro-web.so" || entries->at(0).size < 1 ||
                entries->at(1).offset <= entries->at(0).offset + entries->at(0).size ||
                entries->at(1).offset + entries->at(1).size != bytes.size())
                std::abort();
        }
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
