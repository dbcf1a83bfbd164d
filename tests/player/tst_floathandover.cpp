/*
 * Drives a FloatHandOver with the events a floating window sends and checks three results: what is
 * written to the library, what the returned signal carries, and where the next load starts. Two
 * fake bridges, "main" and "float", share one event bus; the tests emit on the float side while
 * the hand-over is built on the main one. The library is a real store over a database file in a
 * temporary directory. The whole chain is built anew for each data row, so no progress or pending
 * resume leaks from one row to the next.
 */
#include "eventbus.h"
#include "fakehostbridge.h"
#include "floathandover.h"
#include "keyvaluedatabase.h"
#include "librarystate.h"
#include "librarystore.h"
#include "storage.h"
#include "texts.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace elmiro;
using namespace elmiro::player;

namespace {

// The object comes from PlayerVideo's own toJson(), so the payload keeps the form that type writes
// instead of a copy typed by hand.
QJsonObject videoJson(const QString& id)
{
    return PlayerVideo{id, QStringLiteral("yt_") + id + QStringLiteral("_0000"),
                       QStringLiteral("Title ") + id, QStringLiteral("Channel"), {}}
        .toJson();
}

// The duration is fixed at 1000, so a report at 300 that was accepted reads back from stored() as
// "300/1000".
QJsonObject report(const QString& id, double time, bool playing)
{
    return {{"video", videoJson(id)}, {"time", time}, {"duration", 1000}, {"playing", playing}};
}

} // namespace

// The floating window's reports over the host's event bus, written in a real library.
class TestFloatHandOver : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void reportsThatAreNoReportWriteNothing_data();
    void reportsThatAreNoReportWriteNothing();
    void aVideoPlayedOnThereResumesFromTheLibrary_data();
    void aVideoPlayedOnThereResumesFromTheLibrary();

private:
    // Sends one report from the floating window and lets the bus deliver it.
    void send(const char* name, const QJsonValue& payload);
    QString stored(const QString& id) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Storage> m_storage;
    std::unique_ptr<Texts> m_texts;
    std::unique_ptr<LibraryStore> m_library;
    std::unique_ptr<EventBus> m_bus;
    std::unique_ptr<FakeHostBridge> m_main;
    std::unique_ptr<FakeHostBridge> m_float;
    std::unique_ptr<FloatHandOver> m_handOver;
    QString m_openHere;
};

// Qt Test calls this before every data row. Each object is built after the ones it refers to: the
// storage before the library, the bus before the bridges, and the hand-over last. The library's
// clock returns a constant, so nothing stored depends on the time of the run.
void TestFloatHandOver::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_storage = std::make_unique<Storage>(KeyValueDatabase::open(m_dir->filePath("s.sqlite3")));
    m_texts = std::make_unique<Texts>(nullptr);
    m_library = std::make_unique<LibraryStore>(*m_storage, *m_texts, LibraryStore::Role::Main,
                                               [] { return qint64(1'700'000'000'000); }, nullptr);
    m_bus = std::make_unique<EventBus>();
    m_main = std::make_unique<FakeHostBridge>(QStringLiteral("main"), *m_bus);
    m_float = std::make_unique<FakeHostBridge>(QStringLiteral("float"), *m_bus);
    m_openHere.clear();
    // The callback reads m_openHere when it is called, so a test can still choose the video open
    // here after init() has run.
    m_handOver = std::make_unique<FloatHandOver>(m_main.get(), nullptr, m_library.get(),
                                                 [this] { return m_openHere; });
}

void TestFloatHandOver::cleanup()
{
    // The reverse of init(): the hand-over holds plain pointers to the main bridge and the library
    // and must go before them. The directory goes last because the database file lies in it.
    m_handOver.reset();
    m_float.reset();
    m_main.reset();
    m_bus.reset();
    m_library.reset();
    m_texts.reset();
    m_storage.reset();
    m_dir.reset();
}

void TestFloatHandOver::send(const char* name, const QJsonValue& payload)
{
    m_float->emitEvent(QLatin1StringView(name), payload);
    QCoreApplication::processEvents();
}

// "none" marks a missing entry and can't be mistaken for one stored at time zero.
QString TestFloatHandOver::stored(const QString& id) const
{
    const ProgressEntry* p = findProgress(m_library->state(), id);
    return p ? QString::number(p->time) + u'/' + QString::number(p->duration) : QStringLiteral("none");
}

void TestFloatHandOver::reportsThatAreNoReportWriteNothing_data()
{
    QTest::addColumn<QJsonValue>("payload");
    QTest::addColumn<bool>("written");
    // Both helpers start from the valid report and alter one field, so a failing row points at the
    // check of that field.
    const auto without = [](const char* field) {
        QJsonObject o = report("a", 300, true);
        o.remove(QLatin1StringView(field));
        return o;
    };
    const auto with = [](const char* field, const QJsonValue& value) {
        QJsonObject o = report("a", 300, true);
        o.insert(QLatin1StringView(field), value);
        return o;
    };
    QTest::newRow("a report") << QJsonValue(report("a", 300, true)) << true;
    // The report inside the array is valid; only the outer type is wrong.
    QTest::newRow("not an object") << QJsonValue(QJsonArray{report("a", 300, true)}) << false;
    QTest::newRow("no video") << QJsonValue(without("video")) << false;
    QTest::newRow("a video without an id") << QJsonValue(with("video", QJsonObject{{"title", "A"}}))
                                           << false;
    QTest::newRow("a time as text") << QJsonValue(with("time", "300")) << false;
    QTest::newRow("a time no video has") << QJsonValue(with("time", 1e12)) << false;
    QTest::newRow("a time before the start") << QJsonValue(with("time", -5)) << false;
    QTest::newRow("no length") << QJsonValue(without("duration")) << false;
    QTest::newRow("playing as a number") << QJsonValue(with("playing", 1)) << false;
}

void TestFloatHandOver::reportsThatAreNoReportWriteNothing()
{
    QFETCH(QJsonValue, payload);
    QFETCH(bool, written);
    QSignalSpy returned(m_handOver.get(), &FloatHandOver::returned);
    // Both events carry the same payload. A good one must yield a single returned signal from the
    // pair, a bad one must leave no trace from either.
    send("float:progress", payload);
    send("float:return", payload);
    QCOMPARE(stored("a"), written ? QStringLiteral("300/1000") : QStringLiteral("none"));
    QCOMPARE(m_library->isInHistory("a"), written);
    QCOMPARE(returned.size(), written ? 1 : 0);
    if (written) {
        QCOMPARE(returned.first().at(0).value<PlayerVideo>().id, QStringLiteral("a"));
        QCOMPARE(returned.first().at(1).toDouble(), 300.0);
        QCOMPARE(returned.first().at(2).toBool(), true);
    }
}

void TestFloatHandOver::aVideoPlayedOnThereResumesFromTheLibrary_data()
{
    QTest::addColumn<QString>("openHere");
    QTest::addColumn<QStringList>("loads"); // "id start resumable"
    QTest::addColumn<QList<double>>("starts");
    // The library holds 300 from the report, and that replaces the 40 the load asked for.
    QTest::newRow("another video open here")
        << "x" << QStringList{"a 40 1"} << QList<double>{300};
    QTest::newRow("a forced load or one open there keeps its start")
        << "x" << QStringList{"a 40 0"} << QList<double>{40};
    QTest::newRow("the video open here keeps its start")
        << "a" << QStringList{"a 40 1"} << QList<double>{40};
    // The first load takes 300 and uses the resume up, so the second gets its own 40.
    QTest::newRow("once only") << "x" << QStringList{"a 40 1", "a 40 1"} << QList<double>{300, 40};
    QTest::newRow("spent by a load of another video")
        << "x" << QStringList{"b 10 1", "a 40 1"} << QList<double>{10, 40};
}

void TestFloatHandOver::aVideoPlayedOnThereResumesFromTheLibrary()
{
    QFETCH(QString, openHere);
    QFETCH(QStringList, loads);
    QFETCH(QList<double>, starts);
    m_openHere = openHere;
    // Only progress is sent, without a return, so the progress report alone must be enough for the
    // resume.
    send("float:progress", report("a", 300, true));
    QCOMPARE(stored("a"), QStringLiteral("300/1000"));
    QList<double> got;
    for (const QString& load : std::as_const(loads)) {
        const QStringList w = load.split(u' ');
        // "a 40 1" becomes id "a", start 40 and resumable true. The loads run in order on one
        // hand-over because each may change what the next one gets.
        got << m_handOver->startOf(w[0], w[1].toDouble(), w[2] == u"1");
    }
    QCOMPARE(got, starts);
}

QTEST_GUILESS_MAIN(TestFloatHandOver)
#include "tst_floathandover.moc"
