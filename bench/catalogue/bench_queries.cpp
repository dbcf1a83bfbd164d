// Reading a cached "videos" result through its hidden-channel transform: what every
// view pays when it redraws from the cache.
#include "cataloguequeries.h"
#include "manualscheduler.h"
#include "settings.h"
#include "storage.h"
#include "texts.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace elmiro;

namespace {

// A client that answers every list at once with a prepared page.
class PreparedClient : public CatalogueClient {
public:
    VideoPage page;
    bool isDemo() const override { return false; }
    void listVideos(const VideoQuery&, QObject*, CatalogueCallback<VideoPage> done) override
    {
        // Calls back before returning and ignores the query, so the limit of 100 does not shorten
        // the page. The benchmark never runs an event loop, so an answer posted to one would not
        // arrive before the timed reads.
        done(CatalogueResult<VideoPage>::success(page));
    }
    // The remaining requests drop their callback: a caller that waited for one of them would wait
    // forever.
    void getVideo(const QString&, QObject*, CatalogueCallback<std::optional<Video>>) override {}
    void getVideoStats(const QString&, QObject*, CatalogueCallback<std::optional<VideoStats>>) override {}
    void listComments(const QString&, const QString&, QObject*, CatalogueCallback<CommentPage>) override {}
    void getVideosByIds(const QStringList&, QObject*, CatalogueCallback<QList<Video>>) override {}
    void listChannels(QObject*, CatalogueCallback<QList<Channel>>) override {}
    void getChannel(const QString&, QObject*, CatalogueCallback<std::optional<Channel>>) override {}
    void listCategories(QObject*, CatalogueCallback<QList<Category>>) override {}
    void listTags(const QString&, QObject*, CatalogueCallback<QList<Tag>>) override {}
    void listCollections(bool, QObject*, CatalogueCallback<QList<Collection>>) override {}
    void getCollection(const QString&, QObject*,
                       CatalogueCallback<std::optional<CollectionWithVideos>>) override {}
    void listChannelPlaylists(const QString&, QObject*, CatalogueCallback<QList<Playlist>>) override {}
    void getPlaylist(const QString&, QObject*,
                     CatalogueCallback<std::optional<PlaylistWithVideos>>) override {}
    void randomVideo(const VideoQuery&, const QStringList&, QObject*,
                     CatalogueCallback<std::optional<Video>>) override {}
};

// The page is fetched once, during setup; the timed loop only reads it back from the cache entry.
void readVideosWithHiddenChannels(benchmark::State& state)
{
    // Declared first and so destroyed last: the directory is removed after the objects that use
    // the database in it.
    QTemporaryDir dir;
    Storage storage(KeyValueDatabase::open(dir.filePath("s.sqlite3")));
    Texts texts(nullptr);
    Settings settings(storage, texts, "uk_UA");
    ManualScheduler clock;
    PreparedClient client;
    for (int i = 0; i < 1000; ++i) {
        Video v;
        v.id = QStringLiteral("v%1").arg(i);
        // With i below 1000 the remainder is i itself, so every video has its own channel, ch0 to
        // ch999.
        v.channelId = QStringLiteral("ch%1").arg(i % 3000);
        v.title = QStringLiteral("Відео %1").arg(i);
        client.page.items.append(v);
    }
    QueryCache cache(clock);
    CatalogueQueries queries(client, cache, settings, texts);
    QSet<QString> hidden;
    // Integer division gives 0, 1, 3, 4, 6, 7 and so on up to 2998, leaving out each number of the
    // form 3k + 2. Of the 1000 videos' channels 667 are hidden and 333 are not.
    for (int i = 0; i < 2000; ++i)
        hidden.insert(QStringLiteral("ch%1").arg(i * 3 / 2));
    // Returning the set by value is cheap: QSet shares its data until one copy is changed.
    queries.setHiddenChannels([&hidden] { return hidden; });

    const auto plan = queries.plan("videos", QJsonObject{{"limit", 100}});
    auto sub = cache.subscribe(plan.key, plan.options, plan.fetcher);
    // Takes the same arguments as the plan above; change both together.
    const VideoQuery query = queries.effectiveVideoQuery(QJsonObject{{"limit", 100}});
    for (auto _ : state) {
        QList<Video> shown = queries.videos(sub->entry(), query);
        benchmark::DoNotOptimize(shown);
    }
    // Read once more outside the timing, as a check on the setup: 333 if hidden channels alone are
    // left out.
    state.counters["shown"] = double(queries.videos(sub->entry(), query).size());
}
BENCHMARK(readVideosWithHiddenChannels)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Made before the benchmarks run, so that the Qt objects they create have an application
    // object.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
