// The library at its full size (11,500 entries): what the UI thread pays for a position
// report, for importing a full backup file, and for reading the record at start.
#include "keyvaluedatabase.h"
#include "librarybackup.h"
#include "librarystore.h"
#include "storage.h"
#include "texts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>

#include <benchmark/benchmark.h>

using namespace elmiro;

namespace {

constexpr qint64 kNow = 1'764'064'800'000;

LibraryState fullLibrary(const QString& prefix, qint64 newest)
{
    LibraryState state;
    for (LibraryState::List which : LibraryState::entryLists()) {
        QList<LibraryEntry>& list = state.list(which);
        for (qsizetype i = 0; i < LibraryState::capacity(which); ++i)
            list.append({QStringLiteral("%1%2-%3").arg(prefix).arg(int(which)).arg(i), double(newest - i)});
    }
    for (qsizetype i = 0; i < LibraryState::kProgressCapacity; ++i)
        state.progress.append({QStringLiteral("%1p-%2").arg(prefix).arg(i), 600, 3600, double(newest - i)});
    return state;
}

// A data directory with the full library stored in it.
struct Fixture {
    QTemporaryDir dir;
    std::shared_ptr<KeyValueDatabase> db = KeyValueDatabase::open(dir.filePath("storage.sqlite3"));
    Storage storage{db};
    Texts texts{nullptr};
    Fixture() { storage.writeRaw(QStringLiteral("sv.library.v1"), fullLibrary("v", kNow).toJsonText()); }
};

void setProgressWrittenBehind(benchmark::State& state)
{
    Fixture f;
    qint64 now = kNow;
    LibraryStore library(f.storage, f.texts, LibraryStore::Role::Main, [&now] { return ++now; }, nullptr);
    int i = 0;
    for (auto _ : state) {
        library.setProgress(QStringLiteral("vp-%1").arg(i % 3), 600 + i, 3600);
        ++i;
    }
    f.storage.flush();
}
BENCHMARK(setProgressWrittenBehind)->UseRealTime()->Unit(benchmark::kMicrosecond);

// For comparison: the same report serialised and committed on the calling thread.
void setProgressWrittenOnTheCaller(benchmark::State& state)
{
    Fixture f;
    LibraryState library = LibraryState::fromStored(f.storage.readStored("library.v1", {}));
    int i = 0;
    for (auto _ : state) {
        library = library::setProgress(library, QStringLiteral("vp-%1").arg(i % 3), 600 + i, 3600, kNow + i);
        f.storage.writeRaw(QStringLiteral("sv.library.v1"), library.toJsonText());
        ++i;
    }
}
BENCHMARK(setProgressWrittenOnTheCaller)->UseRealTime()->Unit(benchmark::kMicrosecond);

// A full file of other entries, all newer, into a full library: parse, validate, merge,
// commit.
void importFullFile(benchmark::State& state)
{
    Fixture f;
    const QByteArray file = backup::fileText(fullLibrary("w", kNow + 100'000), kNow).toUtf8();
    const QString stored = fullLibrary("v", kNow).toJsonText();
    state.counters["fileBytes"] = double(file.size());
    std::optional<LibraryStore> library;
    std::optional<LibraryBackup> backup;
    for (auto _ : state) {
        state.PauseTiming();
        backup.reset();
        library.reset();
        f.storage.writeRaw(QStringLiteral("sv.library.v1"), stored);
        library.emplace(f.storage, f.texts, LibraryStore::Role::Main, [] { return kNow; }, nullptr);
        backup.emplace(*library, f.texts, nullptr, [] { return kNow; }, nullptr);
        f.storage.flush();
        state.ResumeTiming();
        benchmark::DoNotOptimize(backup->importText(file));
    }
}
BENCHMARK(importFullFile)->UseRealTime()->Unit(benchmark::kMillisecond);

// The main window's library store made and destroyed, timed from its making to its first
// state (what a start waits for).
void timeLibraryStarts(benchmark::State& state, Fixture& f)
{
    for (auto _ : state) {
        auto library = std::make_unique<LibraryStore>(f.storage, f.texts, LibraryStore::Role::Main,
                                                      [] { return kNow; }, nullptr);
        benchmark::DoNotOptimize(library->revision());
        state.PauseTiming();
        library.reset();
        state.ResumeTiming();
    }
}

// Creating the main window's store: read, parse and validate the record, fill the models.
void readRecordAtStart(benchmark::State& state)
{
    Fixture f;
    state.counters["recordBytes"] = double(f.storage.readRaw(QStringLiteral("sv.library.v1"))->size());
    timeLibraryStarts(state, f);
}
BENCHMARK(readRecordAtStart)->UseRealTime()->Unit(benchmark::kMillisecond);

// Opening the storage at start with the full library in it: the check that the file is
// a sound database, the connections, the writer thread.
void openStorageAtStart(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("storage.sqlite3");
    KeyValueDatabase::open(path)->set(QStringLiteral("sv.library.v1"), fullLibrary("v", kNow).toJsonText());
    state.counters["fileBytes"] = double(QFileInfo(path).size());
    for (auto _ : state) {
        auto db = KeyValueDatabase::open(path);
        benchmark::DoNotOptimize(db->isWritable());
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(openStorageAtStart)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same with the record cut off in its middle: the failed parse, the salvage and the
// parse of what it kept.
void readCutOffRecordAtStart(benchmark::State& state)
{
    Fixture f;
    const QString whole = *f.storage.readRaw(QStringLiteral("sv.library.v1"));
    f.storage.writeRaw(QStringLiteral("sv.library.v1"), whole.left(whole.size() / 2));
    timeLibraryStarts(state, f);
}
BENCHMARK(readCutOffRecordAtStart)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
