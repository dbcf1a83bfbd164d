/*
 * Runs the page object on top of working stores and checks the texts and maps it returns. The
 * fixture provides settings, library and storage; init() adds the playlist order store and then
 * the page object, which is given a pointer to it. The tests change data through the stores and
 * ask the page object again, so they cover the way from a stored value to the returned one.
 */
#include "entities.h"
#include "pages.h"
#include "playlistorderstore.h"
#include "storesfixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace elmiro;

// The page rules as the pages call them, on a real store in SQLite.
class TestPages : public QObject, private StoresFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void subscriberText_data();
    void subscriberText();
    void playlistFollowsTheStoredOrder();

private:
    // Declared before m_pages, which receives its raw pointer: members are destroyed in reverse
    // order, so the pages go first.
    std::unique_ptr<PlaylistOrderStore> m_order;
    std::unique_ptr<Pages> m_pages;
};

void TestPages::init()
{
    // The order of these steps matters: the stores must exist before they are dereferenced, and
    // m_order before its pointer is passed on.
    setUpStores(QStringLiteral("en_GB"), [] { return qint64(1000); });
    m_order = std::make_unique<PlaylistOrderStore>(*m_storage, nullptr);
    m_pages = std::make_unique<Pages>(*m_settings, *m_texts, *m_library, *m_storage, m_order.get(),
                                      nullptr);
    m_settings->update(
        QJsonObject{{"uiLanguage", "en"}, {"contentLanguages", QJsonArray{"uk", "ru", "en"}}});
}

void TestPages::cleanup()
{
    // Takes things down in the reverse order of init(), so nothing outlives what it was built on.
    m_pages.reset();
    m_order.reset();
    tearDownStores();
}

// The rows cover number format and plural form together: 9999 is written out with a separator,
// 12345 is shortened to one decimal, and 3 and 5 take different Ukrainian nouns.
void TestPages::subscriberText_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<double>("count");
    QTest::addColumn<QString>("text");

    QTest::newRow("compact from 10000") << "en" << 12345.0 << "12.3K subscribers";
    QTest::newRow("singular") << "en" << 1.0 << "1 subscriber";
    QTest::newRow("in full below 10000") << "en" << 9999.0 << "9,999 subscribers";
    QTest::newRow("Ukrainian few") << "uk" << 3.0 << "3 підписники";
    QTest::newRow("Ukrainian many") << "uk" << 5.0 << "5 підписників";
}

void TestPages::subscriberText()
{
    QFETCH(QString, language);
    QFETCH(double, count);
    QFETCH(QString, text);
    // The language changes after the page object was built, so the text has to follow the current
    // setting.
    m_settings->setUiLanguage(language);
    QCOMPARE(m_pages->subscriberText(count), text);
    // An invalid QVariant means that the count is missing. That gives no text, not "0
    // subscribers".
    QCOMPARE(m_pages->subscriberText(QVariant()), QString());
}

void TestPages::playlistFollowsTheStoredOrder()
{
    QVariantList videos;
    for (int i = 1; i <= 3; ++i) {
        Video v;
        v.id = QStringLiteral("v%1").arg(i);
        // The day follows i, so v3 is the newest video.
        v.publishedAt = QStringLiteral("2024-05-0%1T00:00:00.000Z").arg(i);
        videos << QVariant::fromValue(v);
    }
    m_library->recordWatch(QStringLiteral("v1"));
    // 100 of 100 finishes v1 at index 0, so the first view continues at index 1, with v2.
    m_library->setProgress(QStringLiteral("v1"), 100, 100);

    QVariantMap view = m_pages->playlistView(QStringLiteral("pl"), videos);
    QCOMPARE(view.value("continueIndex").toInt(), 1);
    // The spy counts only signals sent after it was created, so it has to come before the change
    // of order.
    QSignalSpy revisions(m_pages.get(), &Pages::revisionChanged);
    m_order->setNewestFirst(QStringLiteral("pl"), true);
    QCOMPARE(revisions.count(), 1);
    view = m_pages->playlistView(QStringLiteral("pl"), videos);
    QCOMPARE(view.value("videos").toList().first().value<Video>().id, QStringLiteral("v3"));
    QCOMPARE(view.value("continueIndex").toInt(), -1); // v1 is last now and finished
    QCOMPARE(m_pages->listProgress(QStringLiteral("v1")).value("finished").toBool(), true);
}

QTEST_GUILESS_MAIN(TestPages)
#include "tst_pages.moc"
