/*
 * Checks the rules that decide what is announced, using literal data and a fixed present, without
 * timers or a client. A stored state is read by seenStateFromStored(), seenStateStep() compares it
 * with the catalogue's answers and yields new videos, started broadcasts and the next state, and
 * favoriteNotifications() or tagNotifications() turn that into texts. Followed tags first pass
 * through mergeTagAnswers(). Reminders take their own path, from reminderCheck() to
 * reminderNotifications(). Most tests are tables in which a row holds the input and the expected
 * outcome.
 */
#include "followsstore.h"
#include "listfields.h"
#include "notifyrules.h"
#include "texts.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QTest>

using namespace elmiro;
using namespace elmiro::notify;

namespace {

// A fixed moment keeps the results independent of the day the test runs.
const qint64 kNow = QDateTime::fromString("2026-12-01T12:00:00Z", Qt::ISODate).toMSecsSinceEpoch();
const qint64 kSince = kNow - 3600'000; // first check an hour ago

// "id channel status minutesBeforeNow" per video, separated by ";". A video of channel
// "cX" has the channel title "Channel X" and the title "Video <id>".
QList<Video> videos(const QString& rows)
{
    QList<Video> out;
    for (const QString& one : rows.split(u';', Qt::SkipEmptyParts)) {
        // simplified() removes the space after a ";" and joins runs of spaces, so the split yields
        // exactly the four fields.
        const QStringList f = one.simplified().split(u' ');
        Video v;
        v.id = f.at(0);
        v.channelId = f.at(1);
        v.channelTitle = "Channel " + f.at(1).mid(1).toUpper();
        v.title = "Video " + v.id;
        v.liveStatus = f.at(2);
        // The word "bad" in place of the minutes gives a time that cannot be parsed.
        v.publishedAt =
            f.at(3) == u"bad"
                ? QStringLiteral("yesterday")
                : QDateTime::fromMSecsSinceEpoch(kNow - f.at(3).toLongLong() * 60'000, Qt::UTC)
                      .toString(Qt::ISODateWithMs);
        out << v;
    }
    return out;
}

// Empty text means no state at all, which seenStateStep() takes as a first check.
std::optional<SeenState> seenState(const QString& json)
{
    if (json.isEmpty())
        return std::nullopt;
    return seenStateFromStored(QJsonDocument::fromJson(json.toUtf8()).object());
}

QStringList texts(const QList<Notification>& list)
{
    QStringList out;
    for (const Notification& n : list)
        out << n.title + " | " + n.body;
    return out;
}

} // namespace

class TestNotifyRules : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void storedState_data();
    void storedState();
    void storedStateCleanliness_data();
    void storedStateCleanliness();
    void seenStep_data();
    void seenStep();
    void seenListKeepsFiveHundred();
    void favoriteTexts_data();
    void favoriteTexts();
    void followedTagsAnnounceEachVideoOnce();
    void reminders_data();
    void reminders();

private:
    Texts m_texts{nullptr};
};

void TestNotifyRules::initTestCase()
{
    // The expected texts are English, so the language is set once before the first test.
    m_texts.setLanguage("en");
}

void TestNotifyRules::storedState_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QStringList>("seen");
    // One bad element does not cost the whole state: 2 and null are skipped, a and b are kept in
    // order.
    QTest::newRow("valid, foreign elements dropped")
        << R"({"since":5,"seen":["a",2,null,"b"]})" << true << QStringList{"a", "b"};
    QTest::newRow("null") << "null" << false << QStringList();
    // `since` has to be a number. The text "5" is not converted, and the whole state is rejected.
    QTest::newRow("since as text") << R"({"since":"5","seen":[]})" << false << QStringList();
    QTest::newRow("seen missing") << R"({"since":5})" << false << QStringList();
    QTest::newRow("seen not a list") << R"({"since":5,"seen":"a"})" << false << QStringList();
    QTest::newRow("a list") << "[5]" << false << QStringList();
    // Cast to a whole number, these would be undefined: they are no moment.
    QTest::newRow("since beyond the calendar") << R"({"since":1e300,"seen":[]})" << false
                                               << QStringList();
    QTest::newRow("since before the epoch") << R"({"since":-1,"seen":[]})" << false << QStringList();
}

void TestNotifyRules::storedStateCleanliness_data()
{
    QTest::addColumn<QString>("stored"); // "" = absent
    QTest::addColumn<bool>("clean");
    // Absent and null both mean "no state" and count as clean, because nothing had to be dropped
    // in reading them.
    QTest::newRow("absent") << "" << true;
    QTest::newRow("null") << "null" << true;
    QTest::newRow("valid") << R"({"since":5,"seen":["a"]})" << true;
    // This value can still be read as a state, but the flag reports that the stored form holds
    // more than was taken from it.
    QTest::newRow("foreign elements") << R"({"since":5,"seen":["a",2]})" << false;
    QTest::newRow("a member more") << R"({"since":5,"seen":[],"until":9})" << false;
    QTest::newRow("since beyond the calendar") << R"({"since":1e300,"seen":[]})" << false;
    QTest::newRow("a list") << "[5]" << false;
}

void TestNotifyRules::storedStateCleanliness()
{
    QFETCH(QString, stored);
    QFETCH(bool, clean);
    // A JSON document has a list or an object at the top, so a bare null is wrapped in a
    // one-element list and taken out again. Absence cannot be written in JSON and is given as
    // Undefined.
    const QJsonValue value = stored.isEmpty()
        ? QJsonValue(QJsonValue::Undefined)
        : QJsonDocument::fromJson(("[" + stored + "]").toUtf8()).array().at(0);
    // Starts as the opposite of the expected value, so the test also fails if the function leaves
    // the flag untouched.
    bool wasClean = !clean;
    seenStateFromStored(value, &wasClean);
    QCOMPARE(wasClean, clean);
}

void TestNotifyRules::storedState()
{
    QFETCH(QString, stored);
    QFETCH(bool, present);
    QFETCH(QStringList, seen);
    const auto doc = QJsonDocument::fromJson(("[" + stored + "]").toUtf8());
    const auto s = seenStateFromStored(doc.array().at(0));
    QCOMPARE(s.has_value(), present);
    if (present) {
        QCOMPARE(s->since, qint64(5));
        QCOMPARE(s->seen, seen);
        // Writing a state and reading it back has to give the same state, or it would change from
        // one check to the next.
        QCOMPARE(seenStateFromStored(toStored(*s)), s);
    }
}

void TestNotifyRules::seenStep_data()
{
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("recent");
    QTest::addColumn<QString>("live");
    QTest::addColumn<bool>("newOn");
    QTest::addColumn<bool>("liveOn");
    QTest::addColumn<QStringList>("fresh");
    QTest::addColumn<QStringList>("started");
    QTest::addColumn<QString>("state"); // expected, "" = the previous one unchanged

    // `since` lies 60 minutes before the check, which is the limit for the publication times in
    // the rows below.
    const QString before = QString(R"({"since":%1,"seen":["old"]})").arg(kSince);
    // Favourite channels are c1 and c2 throughout.
    QTest::newRow("first check is silent and remembers what is already live")
        << ""
        << "n1 c1 none 10; n2 c2 none 5"
        << "l1 c1 live 30; l2 c9 live 30" << true << true << QStringList() << QStringList()
        << QString(R"({"since":%1,"seen":["l1"]})").arg(kNow);
    // Without its entry in the seen list, l1 would count as just started.
    QTest::newRow("already live at the first check stays silent")
        << QString(R"({"since":%1,"seen":["l1"]})").arg(kSince) << ""
        << "l1 c1 live 30" << true << true << QStringList() << QStringList() << "";
    QTest::newRow("going live is announced for favourites only")
        << before << ""
        << "l1 c1 live 30; l2 c9 live 3" << false << true << QStringList() << QStringList{"l1"}
        << QString(R"({"since":%1,"seen":["l1","old"]})").arg(kSince);
    // With the switch off, l1 is neither announced nor added to the seen list.
    QTest::newRow("live switch off")
        << before << ""
        << "l1 c1 live 30" << true << false << QStringList() << QStringList() << "";
    // Left are f and a, 3 and 30 minutes old. b is older than the 60 minutes of `since`, c is no
    // favourite, d and e are upcoming and live, old was seen, and g has no readable time. The ids
    // enter the seen list in the order of announcement.
    QTest::newRow("new videos: favourites, published after since, not seen, newest first")
        << before
        << "a c1 none 30; b c1 none 120; c c9 none 5; d c2 upcoming 5; e c2 live 5; "
           "old c1 none 5; f c2 none 3; g c1 none bad"
        << "" << true << true << QStringList{"f", "a"} << QStringList()
        << QString(R"({"since":%1,"seen":["f","a","old"]})").arg(kSince);
    QTest::newRow("new-videos switch off")
        << before << "a c1 none 30"
        << "" << false << true << QStringList() << QStringList() << "";
    // l1 goes in front of a, in the same order in which the notifications are sent.
    QTest::newRow("started before fresh in the seen list")
        << before << "a c1 none 30"
        << "l1 c2 live 1" << true << true << QStringList{"a"} << QStringList{"l1"}
        << QString(R"({"since":%1,"seen":["l1","a","old"]})").arg(kSince);
}

void TestNotifyRules::seenStep()
{
    QFETCH(QString, previous);
    QFETCH(QString, recent);
    QFETCH(QString, live);
    QFETCH(bool, newOn);
    QFETCH(bool, liveOn);
    QFETCH(QStringList, fresh);
    QFETCH(QStringList, started);
    QFETCH(QString, state);
    const auto prev = seenState(previous);
    const SeenStep step =
        seenStateStep(prev, videos(recent), videos(live), {"c1", "c2"}, newOn, liveOn, kNow);
    QCOMPARE(idsOf(step.fresh), fresh);
    QCOMPARE(idsOf(step.started), started);
    // An empty expectation is compared with *prev, so a row that uses it has to have a previous
    // state.
    QCOMPARE(step.state, state.isEmpty() ? *prev : *seenState(state));
}

void TestNotifyRules::seenListKeepsFiveHundred()
{
    SeenState prev{kSince, {}};
    // Fills the list to its limit with "0" to "499", the newest first.
    for (int i = 0; i < 500; ++i)
        prev.seen << QString::number(i);
    const SeenStep step =
        seenStateStep(prev, videos("x c1 none 1; y c1 none 2"), {}, {"c1"}, true, false, kNow);
    // Two new ids make 502, so the two at the end, "498" and "499", fall out and "497" is last. x
    // comes before y because it is a minute newer.
    QCOMPARE(step.state.seen.size(), 500);
    QCOMPARE(step.state.seen.mid(0, 3), (QStringList{"x", "y", "0"}));
    QCOMPARE(step.state.seen.last(), "497");
}

void TestNotifyRules::favoriteTexts_data()
{
    QTest::addColumn<QString>("fresh");
    QTest::addColumn<QString>("live");
    QTest::addColumn<QStringList>("sent");
    // Up to three new videos get a notification each, even when two are from the same channel.
    QTest::newRow("three give three")
        << "a c1 none 1; b c2 none 2; c c1 none 3"
        << ""
        << QStringList{"New video: Channel 1 | Video a", "New video: Channel 2 | Video b",
                       "New video: Channel 1 | Video c"};
    // From four on, a single notification gives the number and names each channel once.
    QTest::newRow("four are grouped")
        << "a c1 none 1; b c2 none 2; c c1 none 3; d c1 none 4"
        << "" << QStringList{"New videos from favourite channels: 4 | Channel 1, Channel 2"};
    // The broadcast keeps its own notification, comes first and is not counted among the five. The
    // channels stand in the order of the newest videos: a is from c2, so Channel 2 leads.
    QTest::newRow("five from two channels, after a broadcast")
        << "a c2 none 1; b c1 none 2; c c1 none 3; d c2 none 4; e c1 none 5"
        << "l c1 live 1"
        << QStringList{"Live now: Channel 1 | Video l",
                       "New videos from favourite channels: 5 | Channel 2, Channel 1"};
}

void TestNotifyRules::favoriteTexts()
{
    QFETCH(QString, fresh);
    QFETCH(QString, live);
    QFETCH(QStringList, sent);
    // The seen list is empty and the videos are at most five minutes old, so the whole input
    // counts as new.
    const SeenStep step = seenStateStep(SeenState{kSince, {}}, videos(fresh), videos(live),
                                        {"c1", "c2"}, true, true, kNow);
    QCOMPARE(texts(favoriteNotifications(step, m_texts)), sent);
}

void TestNotifyRules::followedTagsAnnounceEachVideoOnce()
{
    // The speaker was followed first; the topic's answer holds one of the same videos.
    const QList<FollowEntry> follows{{"person", "ivan", "Ivan Petrenko"}, {"topic", "prayer", ""}};
    // The answers are matched to the follows by position. Video b is in both and is kept once, for
    // the speaker. The topic has no title of its own, so c is announced under its channel's name.
    const TaggedVideos tagged = mergeTagAnswers(
        follows, {videos("a c1 none 1; b c2 none 2"), videos("b c2 none 2; c c3 none 3")});
    QCOMPARE(idsOf(tagged.videos), (QStringList{"a", "b", "c"}));
    // seenStateStep() lets through videos of the given channels alone. Tags are not bound to
    // favourites, so the channels of the answers themselves are passed.
    QSet<QString> channels;
    for (const Video& v : tagged.videos)
        channels.insert(v.channelId);
    const SeenStep step =
        seenStateStep(SeenState{kSince, {}}, tagged.videos, {}, channels, true, false, kNow);
    QCOMPARE(texts(tagNotifications(step, tagged, m_texts)),
             (QStringList{"New video: Ivan Petrenko | Video a",
                          "New video: Ivan Petrenko | Video b", "New video: Channel 3 | Video c"}));

    // Four different videos cross the limit for grouping. The follow's title and the fallback
    // channel name are each listed once, although each stands for two videos.
    const TaggedVideos many = mergeTagAnswers(
        follows, {videos("a c1 none 1; b c2 none 2"), videos("c c3 none 3; d c3 none 4")});
    const SeenStep grouped = seenStateStep(SeenState{kSince, {}}, many.videos, {},
                                           {"c1", "c2", "c3"}, true, false, kNow);
    QCOMPARE(texts(tagNotifications(grouped, many, m_texts)),
             (QStringList{"New videos from speakers and topics: 4 | Ivan Petrenko, Channel 3"}));
}

void TestNotifyRules::reminders_data()
{
    QTest::addColumn<QString>("status");
    // Values for this column have to be qint64, because QTest checks the type against the column.
    // That is why the rows write 0LL and not 0.
    QTest::addColumn<qint64>("startInMs"); // scheduled start from now; 0: none
    QTest::addColumn<qint64>("setAgoMs");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("outcome"); // "starting", "finished", "done", "waits"

    const qint64 min = 60'000, day = 24 * 3600'000LL;
    QTest::newRow("upcoming in 4 minutes") << "upcoming" << 4 * min << min << true << "starting";
    // The limit is inclusive: exactly five minutes already counts as starting.
    QTest::newRow("upcoming in exactly 5 minutes")
        << "upcoming" << 5 * min << min << true << "starting";
    QTest::newRow("upcoming in 6 minutes") << "upcoming" << 6 * min << min << true << "waits";
    // A broadcast can run late, so a start in the past with the status still "upcoming" is
    // announced as starting.
    QTest::newRow("upcoming, start already past")
        << "upcoming" << -min << min << true << "starting";
    // With no start time there is nothing to compare with the limit, so the reminder stays.
    QTest::newRow("upcoming without a start time") << "upcoming" << 0LL << min << true << "waits";
    QTest::newRow("live") << "live" << -min << min << true << "starting";
    // The start was missed altogether, so the viewer is told about the recording instead.
    QTest::newRow("ended before the check") << "none" << -60 * min << min << true << "finished";
    // A missing video is given 14 days from when the reminder was set. After 15 days the reminder
    // ends silently, after 13 it still waits.
    QTest::newRow("gone, set 15 days ago") << "" << 0LL << 15 * day << false << "done";
    QTest::newRow("gone, set 13 days ago") << "" << 0LL << 13 * day << false << "waits";
}

void TestNotifyRules::reminders()
{
    QFETCH(QString, status);
    QFETCH(qint64, startInMs);
    QFETCH(qint64, setAgoMs);
    QFETCH(bool, found);
    QFETCH(QString, outcome);
    Video v;
    v.id = "r";
    v.title = "Service";
    v.channelTitle = "Kyiv church";
    v.liveStatus = status;
    if (startInMs)
        v.scheduledStartAt =
            QDateTime::fromMSecsSinceEpoch(kNow + startInMs, Qt::UTC).toString(Qt::ISODate);
    // The entry "other" was set just now and is in no answer, so it has to wait in each row. If it
    // turned up in `done`, the comparison below would fail.
    const QList<LibraryEntry> reminders{{"other", double(kNow)}, {"r", double(kNow - setAgoMs)}};
    const ReminderCheck check =
        reminderCheck(reminders, found ? QList<Video>{v} : QList<Video>{}, kNow);

    // `done` holds the reminders that are over, whether announced or not, so a starting or
    // finished one is listed there as well.
    QCOMPARE(check.done, outcome == u"waits" ? QStringList() : QStringList{"r"});
    QCOMPARE(idsOf(check.starting), outcome == u"starting" ? QStringList{"r"} : QStringList());
    QCOMPARE(idsOf(check.finished), outcome == u"finished" ? QStringList{"r"} : QStringList());
    const QStringList sent = texts(reminderNotifications(check, m_texts));
    // The outcomes "done" and "waits" share the last branch: neither sends anything, and `done` is
    // what tells them apart.
    if (outcome == u"starting")
        QCOMPARE(sent, QStringList{"Starting soon: Kyiv church | Service"});
    else if (outcome == u"finished")
        QCOMPARE(sent, QStringList{"Stream ended, recording available: Kyiv church | Service"});
    else
        QVERIFY(sent.isEmpty());
}

QTEST_GUILESS_MAIN(TestNotifyRules)
#include "tst_notifyrules.moc"
