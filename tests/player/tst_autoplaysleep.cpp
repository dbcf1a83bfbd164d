/*
 * Drives AutoplaySleep with a clock the test moves by hand and a send function that records each
 * command with its time. The timed tests set a timer, step the clock with runUntil() and compare
 * the record: silence, then fades, then a pause and a reset. The others check the label and flags
 * after a series of choices, and how the autoplay switch is kept in storage. tick() is called
 * directly, so no real minutes pass.
 */
#include "autoplaysleep.h"
#include "keyvaluedatabase.h"
#include "storage.h"
#include "texts.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace elmiro;
using namespace elmiro::player;

// The sleep timer on a fake clock: the commands it sends and when; the autoplay switch.
class TestAutoplaySleep : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fifteenMinutesFadeThenPauseThenReset();
    void turningOffInsideTheFadeResetsWithoutPause();
    void newTimerRestartsFromNow();
    void afterThisVideoIsSpentByTheEnd();
    void choices_data();
    void choices();
    void storedAutoplay_data();
    void storedAutoplay();
    void clearingLocalDataTurnsAutoplayOff();

private:
    // `until` is in milliseconds counted from m_start, not from the present, so later calls with
    // larger values carry on the same run. A time already reached does nothing.
    void runUntil(qint64 until);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Storage> m_storage;
    std::unique_ptr<Texts> m_texts;
    std::unique_ptr<AutoplaySleep> m_store;
    // The time is in milliseconds since m_start, which lets the tests compare it with plain spans
    // such as 15 * 60000.
    QList<QPair<qint64, QString>> m_sent; // time, command (with its level)
    qint64 m_start = 1'700'000'000'000;
    qint64 m_now = m_start;
};

void TestAutoplaySleep::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_storage = std::make_unique<Storage>(KeyValueDatabase::open(m_dir->filePath("s.sqlite3")));
    m_texts = std::make_unique<Texts>(nullptr);
    m_texts->setLanguage("en");
    m_store = std::make_unique<AutoplaySleep>(m_storage.get(), m_texts.get());
    // The function reads m_now at each call, so moving m_now is all it takes to move the store's
    // time.
    m_store->setClock([this] { return m_now; });
    // The level is written as text with two decimals, so that fades compare exactly, whatever tiny
    // error the floating-point number carries.
    m_store->setSendToAll([this](const QString& cmd, const QJsonObject& fields) {
        QString text = cmd;
        if (fields.contains("level"))
            text += QStringLiteral(" %1").arg(fields.value("level").toDouble(), 0, 'f', 2);
        m_sent.append({m_now - m_start, text});
    });
    // One test object serves all the test functions, so the record and the clock of the previous
    // one have to be put back.
    m_sent.clear();
    m_now = m_start;
}

void TestAutoplaySleep::cleanup()
{
    // The store was given a plain pointer to the storage, so it goes first.
    m_store.reset();
    m_storage.reset();
}

// Ticks every 500 ms of fake time as the timer would.
void TestAutoplaySleep::runUntil(qint64 until)
{
    while (m_now - m_start < until) {
        // The clock moves before the tick, so the first tick sees 500 ms gone. Once the timer is
        // spent the store stops ticking, but the time still runs on to `until`.
        m_now += 500;
        if (m_store->isTicking())
            m_store->tick();
    }
}

void TestAutoplaySleep::fifteenMinutesFadeThenPauseThenReset()
{
    m_store->setSleepTimer(15);
    QVERIFY(m_store->isTicking());
    QCOMPARE(m_store->sleepLabel(), QStringLiteral("15:00"));
    // Stops at 889500 ms, one tick before the last ten seconds begin.
    runUntil(15 * 60000 - 10500);
    QVERIFY(m_sent.isEmpty());
    runUntil(16 * 60000);
    // The level is the share of the last ten seconds that is left: 10000 ms gives 1.00, 9500 ms
    // gives 0.95.
    QCOMPARE(m_sent.first(), (QPair<qint64, QString>(15 * 60000 - 10000, "fade 1.00")));
    QCOMPARE(m_sent.at(1), (QPair<qint64, QString>(15 * 60000 - 9500, "fade 0.95")));
    // Twenty fades, one each 500 ms from 1.00 down to 0.05, then "pause" and "fadeReset" in the
    // same tick. The run went on to minute 16, so the count also shows that nothing follows them.
    QCOMPARE(m_sent.size(), 20 + 2);
    QCOMPARE(m_sent.at(19).second, QStringLiteral("fade 0.05"));
    QCOMPARE(m_sent.at(20), (QPair<qint64, QString>(15 * 60000, "pause")));
    QCOMPARE(m_sent.at(21), (QPair<qint64, QString>(15 * 60000, "fadeReset")));
    QVERIFY(!m_store->isSleepSet());
    QVERIFY(!m_store->isTicking());
    QCOMPARE(m_store->sleepLabel(), QStringLiteral("Sleep timer"));
}

void TestAutoplaySleep::turningOffInsideTheFadeResetsWithoutPause()
{
    m_store->setSleepTimer(15);
    // Halfway through the fade, so lowered levels have been sent and have to be undone.
    runUntil(15 * 60000 - 5000);
    m_sent.clear();
    m_store->clearSleepTimer();
    QCOMPARE(m_sent.size(), 1);
    QCOMPARE(m_sent.first().second, QStringLiteral("fadeReset"));
    // Runs past the old end at minute 15: no pause may be left waiting.
    runUntil(20 * 60000);
    QCOMPARE(m_sent.size(), 1);
}

void TestAutoplaySleep::newTimerRestartsFromNow()
{
    m_store->setSleepTimer(15);
    runUntil(14 * 60000);
    m_store->setSleepTimer(30);
    QVERIFY(m_sent.isEmpty()); // no fade had been sent, so nothing to reset
    // Past the end of the first timer, which the second one replaced.
    runUntil(15 * 60000 + 1000);
    QVERIFY(m_sent.isEmpty());
    // Thirty minutes set at minute 14 end at minute 44; added to the first timer they would end at
    // 45.
    runUntil(44 * 60000 + 1000);
    QCOMPARE(m_sent.at(m_sent.size() - 2), (QPair<qint64, QString>(44 * 60000, "pause")));
    QCOMPARE(m_sent.last().second, QStringLiteral("fadeReset"));
}

void TestAutoplaySleep::afterThisVideoIsSpentByTheEnd()
{
    m_store->setAutoplay(true);
    m_store->setSleepAtEnd();
    // Autoplay is still switched on, but waiting for the end of this video holds the next one
    // back.
    QVERIFY(!m_store->autoplayAllowed());
    QCOMPARE(m_store->sleepLabel(), QStringLiteral("After video"));
    m_store->videoEnded();
    // The end of the video uses up the choice, and autoplay is allowed again without being
    // switched on anew.
    QVERIFY(m_store->autoplayAllowed());
    QVERIFY(!m_store->isSleepSet());
    // A timed choice is left alone by the end of a video.
    m_store->setSleepTimer(45);
    m_store->videoEnded();
    QVERIFY(m_store->isSleepSet());
}

void TestAutoplaySleep::choices_data()
{
    // Each step: minutes as a number, "end" or "off".
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("ticking");
    QTest::addColumn<int>("changes");
    QTest::newRow("minutes") << QStringList{"30"} << "30:00" << true << 1;
    QTest::newRow("a fraction of a minute") << QStringList{"0.5"} << "0:30" << true << 1;
    // Nothing was set before, yet choosing "off" still counts as one change; the two rows below
    // expect the same.
    QTest::newRow("no time is off") << QStringList{"0"} << "Sleep timer" << false << 1;
    QTest::newRow("a span before now is off") << QStringList{"-5"} << "Sleep timer" << false << 1;
    QTest::newRow("not a number is off") << QStringList{"nan"} << "Sleep timer" << false << 1;
    QTest::newRow("after this video") << QStringList{"end"} << "After video" << false << 1;
    QTest::newRow("minutes replace the end") << QStringList{"end", "15"} << "15:00" << true << 2;
    QTest::newRow("the end replaces minutes") << QStringList{"15", "end"} << "After video" << false << 2;
    QTest::newRow("off") << QStringList{"end", "off"} << "Sleep timer" << false << 2;
}

void TestAutoplaySleep::choices()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, label);
    QFETCH(bool, ticking);
    QFETCH(int, changes);
    QSignalSpy changed(m_store.get(), &AutoplaySleep::sleepAtChanged);
    for (const QString& step : steps) {
        if (step == u"end")
            m_store->setSleepAtEnd();
        else if (step == u"off")
            m_store->clearSleepTimer();
        else
            m_store->setSleepTimer(step.toDouble());
    }
    QCOMPARE(m_store->sleepLabel(), label);
    QCOMPARE(m_store->isTicking(), ticking);
    QCOMPARE(m_store->isSleepAtEnd(), steps.last() == u"end");
    QCOMPARE(m_store->isSleepSet(), ticking || steps.last() == u"end");
    // Only a timed choice has a time to sleep at; "after this video" counts as set but has none.
    QCOMPARE(m_store->sleepAt() > 0, ticking);
    QCOMPARE(changed.size(), changes);
}

void TestAutoplaySleep::storedAutoplay_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("on");
    QTest::newRow("1") << "1" << true;
    QTest::newRow("0") << "0" << false;
    // Only the text "1" means on; the word does not.
    QTest::newRow("true") << "true" << false;
    QTest::newRow("missing") << QString() << false;
}

void TestAutoplaySleep::storedAutoplay()
{
    QFETCH(QString, stored);
    QFETCH(bool, on);
    if (!stored.isNull())
        m_storage->writeRaw("sv.autoplayNext", stored);
    // Reads through a new store, since m_store was built in init(), before the value was written.
    QCOMPARE(AutoplaySleep(m_storage.get(), nullptr).autoplay(), on);
    m_store->setAutoplay(!on);
    // Off is stored as "0", not by removing the key.
    QCOMPARE(m_storage->readRaw("sv.autoplayNext"), std::optional<QString>(on ? "0" : "1"));
}

void TestAutoplaySleep::clearingLocalDataTurnsAutoplayOff()
{
    m_store->setAutoplay(true);
    QSignalSpy changed(m_store.get(), &AutoplaySleep::autoplayChanged);
    m_storage->clearStored();
    // The switch shows what is stored now, and the clearing stays clear: nothing is written.
    QVERIFY(!m_store->autoplay());
    QCOMPARE(changed.size(), 1);
    QCOMPARE(m_storage->readRaw("sv.autoplayNext"), std::nullopt);
    QVERIFY(!AutoplaySleep(m_storage.get(), nullptr).autoplay());
    // Off already: nothing changes.
    m_storage->clearStored();
    QCOMPARE(changed.size(), 1);
    // After a clearing the switch must still be able to write.
    m_store->setAutoplay(true);
    QCOMPARE(m_storage->readRaw("sv.autoplayNext"), std::optional<QString>("1"));
}

QTEST_GUILESS_MAIN(TestAutoplaySleep)
#include "tst_autoplaysleep.moc"
