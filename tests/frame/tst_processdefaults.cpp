// The process-wide defaults the application sets before its first window, seen from
// what they govern.
#include "frameinstall.h"

#include <QGuiApplication>
#include <QTest>

#include <barrier>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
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
        const int after = allocatorHeaps();
        QVERIFY2(after <= FrameRuntime::kHeapsAtMost,
                 qPrintable(QStringLiteral("%1 heaps").arg(after)));
#endif
    }
};

QTEST_MAIN(TestProcessDefaults)
#include "tst_processdefaults.moc"
