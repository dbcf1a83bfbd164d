// The process-wide defaults the application sets before its first window, seen from
// what they govern.
#include "frameinstall.h"

#include <QGuiApplication>
#include <QTest>

#include <algorithm>
#include <barrier>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#endif

using namespace elmiro;

namespace {

#if defined(__GLIBC__)
// The heaps the C library's allocator has made so far, as it reports them.
int allocatorHeaps()
{
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    if (!out)
        return -1;
    malloc_info(0, out);
    std::fclose(out);
    int heaps = 0;
    for (const char* at = text; (at = std::strstr(at, "<heap nr=")) != nullptr; ++at)
        ++heaps;
    std::free(text);
    return heaps;
}
#endif

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
// The pages of this process in memory, in KiB.
qint64 residentKib()
{
    long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return -1;
    const int read = std::fscanf(statm, "%ld %ld", &pages, &resident);
    std::fclose(statm);
    return read == 2 ? qint64(resident) * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}
#endif

} // namespace

class TestProcessDefaults : public QObject {
    Q_OBJECT

private slots:
    // Many threads allocating at once, as the render, engine, storage and image threads
    // do, share the few heaps instead of growing one each.
    void threadsShareFewHeaps()
    {
#if !defined(__GLIBC__)
        QSKIP("the heaps of another C library are its own");
#else
        if (qEnvironmentVariableIsSet("MALLOC_ARENA_MAX"))
            QSKIP("the environment sets the heaps");
        FrameRuntime::applyApplicationDefaults();
        const int before = allocatorHeaps();
        QVERIFY(before >= 1);

        constexpr int threads = 12;
        // All allocate while all others hold what they allocated, so none can take a
        // heap another has left.
        std::barrier<> together(threads);
        std::vector<std::jthread> running;
        for (int i = 0; i < threads; ++i) {
            running.emplace_back([&together] {
                together.arrive_and_wait();
                std::vector<void*> held;
                for (int k = 0; k < 200; ++k)
                    held.push_back(std::malloc(size_t(64 + k * 16)));
                together.arrive_and_wait();
                for (void* p : held)
                    std::free(p);
            });
        }
        running.clear();
        // Threads that allocated before the setting (the platform's own, made with the
        // application object) may have a heap each already; no thread makes one more.
        const int after = allocatorHeaps();
        QVERIFY2(after <= std::max(before, FrameRuntime::kHeapsAtMost),
                 qPrintable(QStringLiteral("%1 heaps, %2 before").arg(after).arg(before)));
#endif
    }

    // What a burst of allocations left free between the few it kept goes back to the
    // system: freed in the middle of a heap, the allocator would keep it.
    void freedMemoryGoesBack()
    {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
        QSKIP("another allocator keeps its own pages");
#else
        constexpr int blocks = 20000;
        constexpr size_t blockSize = 2048;
        std::vector<char*> all;
        all.reserve(blocks);
        for (int i = 0; i < blocks; ++i) {
            all.push_back(static_cast<char*>(std::malloc(blockSize)));
            std::memset(all.back(), 1, blockSize);
        }
        // One block in eight stays, so no heap ends in free space it could give back.
        for (int i = 0; i < blocks; ++i) {
            if (i % 8 != 0) {
                std::free(all[size_t(i)]);
                all[size_t(i)] = nullptr;
            }
        }
        const qint64 before = residentKib();
        QVERIFY(before > 0);
        FrameRuntime::giveBackFreedMemory();
        const qint64 after = residentKib();
        for (char* p : all)
            std::free(p);
        // About three quarters of the 40 MiB were whole free pages.
        QVERIFY2(before - after >= 15 * 1024,
                 qPrintable(QStringLiteral("%1 KiB before, %2 KiB after").arg(before).arg(after)));
#endif
    }
};

QTEST_MAIN(TestProcessDefaults)
#include "tst_processdefaults.moc"
