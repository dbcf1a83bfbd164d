/*
 * Checks which sections, videos and channels the live page shows while its two video queries load,
 * succeed or fail, and how a single channel is looked up by its slug. Attaching the model sends
 * one request for live and one for upcoming videos; the test finds each by its live status and
 * answers or fails it by hand, so every state between the answers can be inspected. The refresh
 * and the retries are driven by moving the fixture's clock. The channels need no request: they
 * follow the video languages, and their texts follow the interface language.
 */
#include "cataloguefixture.h"
#include "listfields.h"
#include "livepage.h"
#include "queryelement.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace elmiro;
using namespace elmiro::player;

namespace {

// All videos share one publishing date, so the order of the upcoming ones can come only from their
// scheduled start.
Video video(const QString& id, const QString& liveStatus, const QString& start = {})
{
    Video v = channelVideo(id);
    v.liveStatus = liveStatus;
    v.publishedAt = QStringLiteral("2026-12-01T10:00:00Z");
    v.scheduledStartAt = start;
    return v;
}

} // namespace

// The live page's model and the channel lookup against a catalogue whose answers the test
// gives, on real stores.
class TestLivePageModel : public QObject, private CatalogueFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sectionsFollowBothQueries();
    void channelsFollowTheLanguages();
    void queriesAskForLiveAndUpcomingAndRefresh();
    void aFailedQueryShowsWhatTheOtherHas();
    void channelLookupBySlug();

private:
    // Plain pointers filled in by position; the fixture keeps ownership. Each model is a local of
    // its test function and so is gone before cleanup() takes the stores down.
    PageServices services() const
    {
        return {m_queries.get(), m_texts.get(), m_settings.get(), m_library.get(), nullptr,
                m_storage.get(), nullptr, nullptr};
    }
    // The open requests for videos of one live status, oldest first.
    QList<int> open(const QString& liveStatus) const
    {
        // The results are indexes into the client's list of calls, the form that succeed() and
        // failCall() take. Answered calls are skipped, so first() is the oldest one still waiting.
        // Callers must know that one is open, as first() may not be used on an empty list.
        QList<int> out;
        for (int i = 0; i < m_client->calls.size(); ++i) {
            const auto& c = m_client->calls[i];
            if (c.op == u"listVideos" && !c.answered
                && c.args.toObject().value(QStringLiteral("liveStatus")).toString() == liveStatus)
                out << i;
        }
        return out;
    }

};

void TestLivePageModel::init()
{
    setUpCatalogue();
}

void TestLivePageModel::cleanup()
{
    tearDownCatalogue();
}

void TestLivePageModel::sectionsFollowBothQueries()
{
    LivePageModel model;
    model.setVideoLanguages({"ru"}); // no channel in these languages
    model.setInterfaceLanguage("en");
    // The spies exist before attach(), so changes made while attaching are counted too.
    QSignalSpy sections(&model, &LivePageModel::sectionsChanged);
    QSignalSpy live(&model, &LivePageModel::liveVideosChanged);
    QSignalSpy upcoming(&model, &LivePageModel::upcomingVideosChanged);
    QSignalSpy channels(&model, &LivePageModel::channelsChanged);
    model.attach(services());
    // Both loading: the live section with its placeholder card, no empty panel yet.
    QVERIFY(model.showNow() && model.showPlaceholder());
    QVERIFY(!model.showUpcoming() && !model.showEmpty());
    QVERIFY(model.liveVideos().isEmpty() && model.upcomingVideos().isEmpty());

    // The answer lists "late" before "soon", so the model has to sort it.
    m_client->succeed(open("upcoming").first(),
                      VideoPage{{video("late", "upcoming", "2027-01-05T10:00:00Z"),
                                 video("soon", "upcoming", "2027-01-04T10:00:00Z")},
                                std::nullopt});
    QCOMPARE(idsOf(model.upcomingVideos()), QStringList({"soon", "late"})); // earliest first
    QCOMPARE(upcoming.size(), 1);
    // An answer to one query must not signal a change of the other's list.
    QVERIFY(live.isEmpty());
    QVERIFY(model.showUpcoming());
    QVERIFY(model.showPlaceholder()); // the live videos still load
    QVERIFY(!model.showEmpty());

    m_client->succeed(open("live").first(), VideoPage{{video("now", "live")}, std::nullopt});
    QCOMPARE(idsOf(model.liveVideos()), QStringList({"now"}));
    QCOMPARE(live.size(), 1);
    QVERIFY(model.showNow());
    QVERIFY(!model.showPlaceholder());
    QVERIFY(channels.isEmpty()); // the channels were never touched
    QCOMPARE(upcoming.size(), 1);
    // A lower bound: the first answer brings up the upcoming section and the second removes the
    // placeholder. Further signals in between are allowed.
    QVERIFY(sections.size() >= 2);
}

void TestLivePageModel::channelsFollowTheLanguages()
{
    LivePageModel model;
    QSignalSpy channels(&model, &LivePageModel::channelsChanged);
    QSignalSpy sections(&model, &LivePageModel::sectionsChanged);
    // This runs before attach(), which shows that the channels need neither the services nor an
    // answer.
    model.setVideoLanguages({"uk", "en"});
    QCOMPARE(fieldOf(model.channels(), &TvChannelRow::slug), QStringList({"nadiya"}));
    QCOMPARE(channels.size(), 1);
    model.setInterfaceLanguage("en");
    QCOMPARE(model.channels().first().title, QStringLiteral("Nadiya TV"));
    QCOMPARE(model.channels().first().address,
             QStringLiteral("/live/tv/nadiya"));
    // The same channel stays, but its texts are now in another language, so the rows count as
    // changed.
    QCOMPARE(channels.size(), 2);

    model.attach(services());
    // The channel shows while the live videos load, with a placeholder card after it.
    QVERIFY(model.showNow());
    QVERIFY(model.showPlaceholder());
    // Both queries end without videos. From here the channel alone keeps the live section up and
    // the empty panel away.
    m_client->succeed(open("live").first(), VideoPage{{}, std::nullopt});
    m_client->succeed(open("upcoming").first(), VideoPage{{}, std::nullopt});
    QVERIFY(model.showNow());
    QVERIFY(!model.showPlaceholder());
    QVERIFY(!model.showEmpty());

    // Without the channel's language and without videos, the page is empty.
    sections.clear();
    // Dropping "uk" removes the only channel. The live section goes and the empty panel comes, yet
    // one sectionsChanged must cover both.
    model.setVideoLanguages({"ru"});
    QVERIFY(model.channels().isEmpty());
    QCOMPARE(channels.size(), 3);
    QVERIFY(!model.showNow());
    QVERIFY(model.showEmpty());
    QCOMPARE(sections.size(), 1);
    // The same input again changes nothing.
    model.setVideoLanguages({"ru"});
    QCOMPARE(channels.size(), 3);
    QCOMPARE(sections.size(), 1);
}

void TestLivePageModel::queriesAskForLiveAndUpcomingAndRefresh()
{
    LivePageModel model;
    QCOMPARE(m_client->calls.size(), 0); // nothing asked before the model starts
    model.attach(services());
    QCOMPARE(open("live").size(), 1);
    QCOMPARE(open("upcoming").size(), 1);
    const QJsonObject upcomingArgs = m_client->calls[open("upcoming").first()].args.toObject();
    QCOMPARE(upcomingArgs.value("limit").toInt(), 100);
    m_client->succeed(open("live").first(), VideoPage{{}, std::nullopt});
    m_client->succeed(open("upcoming").first(), VideoPage{{}, std::nullopt});

    // Both refresh on their interval while the model lives.
    m_clock->advance(LivePageModel::kRefreshMs - 1);
    // One millisecond short of the interval nothing may be asked; the next millisecond must bring
    // both requests.
    QCOMPARE(m_client->open(), 0);
    m_clock->advance(1);
    QCOMPARE(open("live").size(), 1);
    QCOMPARE(open("upcoming").size(), 1);
    QSignalSpy live(&model, &LivePageModel::liveVideosChanged);
    // The first answer was an empty list, so this one is a real change and signals once. The
    // upcoming refresh stays open and must not hold it back.
    m_client->succeed(open("live").first(), VideoPage{{video("now", "live")}, std::nullopt});
    QCOMPARE(idsOf(model.liveVideos()), QStringList({"now"}));
    QCOMPARE(live.size(), 1);
}

void TestLivePageModel::aFailedQueryShowsWhatTheOtherHas()
{
    LivePageModel model;
    // No channel matches "ru", so the live section depends on the live query alone.
    model.setVideoLanguages({"ru"});
    model.attach(services());
    // The live section keeps its placeholder while the query asks again, until it gives up.
    m_client->failCall(open("live").first(), ApiError::ordinary("broken"));
    QVERIFY(model.showPlaceholder());
    // Each round fails every open live request, then moves the clock 30 s on so that a waiting
    // retry can be sent. The limit of 10 rounds ends the loop even if the query never gives up,
    // and the status check after it then fails.
    for (int round = 0; round < 10 && model.liveQuery()->status() == QueryStatus::Pending; ++round) {
        while (!open("live").isEmpty())
            m_client->failCall(open("live").first(), ApiError::ordinary("broken"));
        m_clock->advance(30'000);
    }
    QCOMPARE(model.liveQuery()->status(), QueryStatus::Error);
    // With the query in error and neither a channel nor a video to show, the section disappears
    // instead of keeping its placeholder.
    QVERIFY(!model.showNow());
    QVERIFY(!model.showEmpty()); // the upcoming query still loads
    m_client->succeed(open("upcoming").first(),
                      VideoPage{{video("soon", "upcoming", "2027-01-04T10:00:00Z")}, std::nullopt});
    QVERIFY(model.showUpcoming());
    QVERIFY(!model.showEmpty());
}

void TestLivePageModel::channelLookupBySlug()
{
    TvChannelLookup lookup;
    QSignalSpy found(&lookup, &TvChannelLookup::foundChanged);
    QSignalSpy channel(&lookup, &TvChannelLookup::channelChanged);
    QVERIFY(!lookup.found());
    QVERIFY(lookup.channel().slug.isEmpty());

    lookup.setSlug("nadiya");
    // One slug change turns both the found flag and the channel, each with its own signal. The
    // title is Ukrainian because no interface language has been set yet.
    QVERIFY(lookup.found());
    QCOMPARE(found.size(), 1);
    QCOMPARE(channel.size(), 1);
    QCOMPARE(lookup.channel().title, QStringLiteral("Телеканал «Надія»"));

    lookup.setInterfaceLanguage("ru");
    QCOMPARE(lookup.channel().title, QStringLiteral("Телеканал «Надия»"));
    QCOMPARE(found.size(), 1); // still found: no signal
    QCOMPARE(channel.size(), 2);

    // Slugs must match exactly: another case, an empty one or a trailing slash finds nothing.
    // Going back to "nadiya" first makes each step a change from found to not found, so a channel
    // left over from the last match would be noticed.
    for (const char* slug : {"Nadiya", "", "nadiya/", "other"}) {
        lookup.setSlug("nadiya");
        lookup.setSlug(slug);
        QVERIFY2(!lookup.found(), slug);
        QVERIFY2(lookup.channel() == TvChannelRow{}, slug);
    }
}

QTEST_GUILESS_MAIN(TestLivePageModel)
#include "tst_livepagemodel.moc"
