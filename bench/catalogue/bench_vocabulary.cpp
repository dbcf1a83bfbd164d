/*
 * Times filterVideos() on one fixed list of 10,000 made-up videos, under queries that differ in
 * filters and sort order. Each case only builds its query and passes it to run(), which does the
 * timing and reports the counters. The list is built on first use and then only read, so the cases
 * share the same input whatever their order.
 */
#include "vocabulary.h"

#include <QDateTime>

#include <benchmark/benchmark.h>

using namespace elmiro;

namespace {

// A fixed instant serves both for the publishing dates and as the filter's present, so results
// don't change with the day of the run.
const qint64 kNow =
    QDateTime::fromString(QStringLiteral("2024-03-15T12:00:00.000Z"), Qt::ISODateWithMs)
        .toMSecsSinceEpoch();

// A catalogue-like mix: three languages and "und", a tenth short, a few broadcasts,
// some without a duration, words shared between titles and channel titles.
const QList<Video>& tenThousandVideos()
{
    static const QList<Video> videos = [] {
        const QStringList languages{"uk", "ru", "en", "und"};
        const QStringList categories{"sermons", "bible-study", "health", "youth",   "shorts",
                                     "music",   "qa",          "family", "mission", "other"};
        const QStringList words{"Gospel", "Mark",   "prayer",    "hope",  "Sabbath", "prophecy",
                                "family", "health", "Євангеліє", "Марка", "молитва", "надія"};
        QList<Video> out;
        out.reserve(10000);
        for (int n = 0; n < 10000; ++n) {
            Video v;
            v.id = QStringLiteral("v%1").arg(n);
            // The two indexes differ by 6n + 3, which is odd and so no multiple of 12: a title
            // never repeats its word. For n = 0 it is "Gospel hope — part 0".
            v.title = words.at(n % words.size()) + u' ' + words.at((n * 7 + 3) % words.size()) +
                      QStringLiteral(" — part %1").arg(n % 50);
            v.channelId = QStringLiteral("c%1").arg(n % 120);
            v.channelTitle = QStringLiteral("Channel ") + words.at((n * 5) % words.size());
            // Each video is 2 h 20 min older than the one before, plus under a second of
            // variation, so the list is already newest first.
            v.publishedAt = QDateTime::fromMSecsSinceEpoch(
                                kNow - qint64(n) * 3'600'000 * 7 / 3 - (n * 7919) % 1000, Qt::UTC)
                                .toString(Qt::ISODateWithMs);
            v.language = languages.at(n % languages.size());
            v.categorySlugs = {categories.at(n % categories.size())};
            // Remainder 3 gives two slugs, "youth" and "shorts"; remainder 4 has "shorts" alone.
            if (n % 10 == 3)
                v.categorySlugs << QStringLiteral("shorts");
            // The order of the tests matters for 0 and 5141, multiples of both 97 and 53: they
            // become "upcoming".
            v.liveStatus = n % 97 == 0   ? QStringLiteral("upcoming")
                           : n % 53 == 0 ? QStringLiteral("completed")
                                         : QStringLiteral("none");
            if (v.liveStatus == QStringLiteral("none"))
                v.durationSeconds = 30 + (n * 131) % 7200;
            out << v;
        }
        return out;
    }();
    return videos;
}

void run(benchmark::State& state, const VideoQuery& query)
{
    // Fetched before the loop, so building the list is not timed.
    const QList<Video>& videos = tenThousandVideos();
    qsizetype passed = 0;
    for (auto _ : state) {
        const QList<Video> result = filterVideos(videos, query, kNow);
        passed = result.size();
        benchmark::DoNotOptimize(result.constData());
    }
    state.counters["passed"] = double(passed);
    // Counts the videos given to the filter, not those that passed.
    state.SetItemsProcessed(state.iterations() * videos.size());
}

void BM_Newest(benchmark::State& state)
{
    run(state, VideoQuery());
}

void BM_FeedLanguagesTypeLimit(benchmark::State& state)
{
    VideoQuery q;
    q.languages = {"uk", "en", "und"};
    q.contentType = "video";
    q.limit = 36;
    run(state, q);
}

void BM_CategoryDurationOldest(benchmark::State& state)
{
    VideoQuery q;
    q.categorySlug = "sermons,health,qa";
    q.duration = "medium";
    q.sort = "oldest";
    run(state, q);
}

void BM_SearchRelevance(benchmark::State& state)
{
    VideoQuery q;
    q.search = "gospel part"; // title words score 4, "Channel Gospel" 3
    q.sort = "relevance";
    run(state, q);
}

void BM_Longest(benchmark::State& state)
{
    VideoQuery q;
    // Durations repeat after 7200 videos (n = 1 and n = 7201 both last 161 s), so the sort meets
    // ties.
    q.sort = "longest";
    run(state, q);
}

void BM_WithinHoursTypes(benchmark::State& state)
{
    VideoQuery q;
    // 90 days reach back to n = 925, which is 2158 h 20 min old; n = 926 is past 2160 h.
    q.withinHours = 24 * 90;
    q.contentTypes = {"video", "broadcast"};
    run(state, q);
}

} // namespace

BENCHMARK(BM_Newest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FeedLanguagesTypeLimit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CategoryDurationOldest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchRelevance)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Longest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WithinHoursTypes)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
