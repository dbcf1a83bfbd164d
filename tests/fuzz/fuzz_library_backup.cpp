// Backup files of any content: reading never crashes, and a file that reads as a library
// merges into one without breaking the library's rules (ids unique, newest first, within
// capacity) and survives its own round trip through the file text.
#include "librarybackup.h"
#include "storage.h"

#include <QSet>

#include <cstdlib>

namespace {

template <class E> void check(const QList<E>& list, qsizetype capacity)
{
    if (list.size() > capacity)
        std::abort();
    QSet<QString> ids;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (ids.contains(list[i].id) || (i > 0 && list[i - 1].at < list[i].at))
            std::abort();
        ids.insert(list[i].id);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace elmiro;
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<LibraryState> incoming = backup::readFile(text);
    if (!incoming)
        return 0;
    if (backup::readFile(backup::fileText(*incoming, 0).toUtf8()) != incoming)
        std::abort();
    if (LibraryState::fromStored(*parseJsonText(incoming->toJsonText())) != *incoming)
        std::abort();

    LibraryState current;
    current.saved = {{QStringLiteral("a"), 5}};
    int added = -1;
    const LibraryState merged = library::merge(current, *incoming, &added);
    if (added < 0)
        std::abort();
    for (LibraryState::List which : LibraryState::entryLists())
        check(merged.list(which), LibraryState::capacity(which));
    check(merged.progress, LibraryState::kProgressCapacity);
    return 0;
}
