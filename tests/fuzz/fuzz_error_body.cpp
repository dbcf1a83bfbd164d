// Any bytes as the body of an error answer: the error always carries the status, a code
// and a message, and reading it never crashes.
#include "catalogueclient.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first two bytes choose the status, the rest is the body.
    const int status = size >= 2 ? 100 + (data[0] << 8 | data[1]) % 500 : 500;
    const QByteArray body =
        size >= 2 ? QByteArray(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2))
                  : QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
    const elmiro::ApiError error = elmiro::errorFromResponse(status, body);
    if (error.status != status || !error.isApiError || error.code.isEmpty() ||
        error.message.isEmpty())
        std::abort();
    return 0;
}
