#include "catalogueclient.h"

namespace elmiro {

ApiError ApiError::network()
{
    return {0, QStringLiteral("network"), QStringLiteral("Немає з'єднання із сервером каталогу"),
            true};
}

ApiError ApiError::ordinary(const QString& message)
{
    return {0, QString(), message, false};
}

} // namespace elmiro
