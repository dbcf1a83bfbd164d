// Stored text of any shape read as the settings record: never a crash, always a
// record whose every field is one of its allowed values.
#include "settings.h"
#include "storage.h"
#include "texts.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<QJsonValue> value = elmiro::parseJsonText(text);
    const elmiro::SettingsRecord record =
        elmiro::SettingsRecord::fromStored(value.value_or(QJsonValue()), QStringLiteral("de_DE"));
    const bool valid = (record.theme == u"system" || record.theme == u"light"
                        || record.theme == u"dark")
        && elmiro::Texts::isLanguage(record.uiLanguage) && !record.contentLanguages.isEmpty();
    if (!valid)
        std::abort();
    if (value)
        (void)elmiro::parseJsonText(elmiro::toJsonText(*value));
    return 0;
}
