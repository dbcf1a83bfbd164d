// Stored texts of any content read through the salvaging reader: never a crash, a whole
// JSON text reads as itself, and every cut of a JSON list or object still reads as one.
#include "storage.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace elmiro;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    bool salvaged = false;
    const std::optional<QJsonValue> read = readJsonText(text, &salvaged);
    const std::optional<QJsonValue> whole = parseJsonText(text);
    if (whole && (read != whole || salvaged))
        std::abort();
    if (salvaged && !read)
        std::abort();
    const QString trimmed = text.trimmed();
    if (!whole || !(trimmed.startsWith(u'{') || trimmed.startsWith(u'[')) || text.size() > 4096)
        return 0;
    const qsizetype opening = text.indexOf(trimmed.front());
    for (qsizetype cut = opening + 1; cut < text.size(); ++cut) {
        const std::optional<QJsonValue> part = readJsonText(text.left(cut));
        if (!part || part->isArray() != whole->isArray())
            std::abort();
    }
    return 0;
}
