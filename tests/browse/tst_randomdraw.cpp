/*
 * Walks a RandomDraw through a found video, an empty answer and a failure, with a fake client that
 * holds each request until the test answers it. One slot covers the whole path because each step
 * builds on the ones before: the call indexes run on from 0 to 3, and ids drawn earlier are
 * excluded later.
 */
#include "../catalogue/fakecatalogueclient.h"

#include "randomdraw.h"
#include "storesfixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace elmiro;

// The random page's draw against a client whose answers the test gives.
class TestRandomDraw : public QObject, private StoresFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void drawsFoundEmptyAndFailed();

private:
    QStringList excluded(int call) const;
    QJsonObject query(int call) const;

    std::unique_ptr<FakeCatalogueClient> m_client;
    std::unique_ptr<RandomDraw> m_draw;
};

void TestRandomDraw::init()
{
    // The stores come first because attach() below takes plain pointers to them. The clock is
    // fixed at 1000.
    setUpStores(QStringLiteral("uk_UA"), [] { return qint64(1000); });
    m_client = std::make_unique<FakeCatalogueClient>();
    m_draw = std::make_unique<RandomDraw>();
    m_draw->attach(m_client.get(), m_settings.get(), m_library.get());
}

void TestRandomDraw::cleanup()
{
    // The draw goes first, since it was attached to the client and the stores by plain pointer.
    m_draw.reset();
    m_client.reset();
    tearDownStores();
}

QStringList TestRandomDraw::excluded(int call) const
{
    QStringList out;
    // The fake records randomVideo as [query, excluded ids], so index 1 is the exclusion list and
    // index 0, used in query(), the filters.
    for (const QJsonValue& v : m_client->calls[call].args.toArray().at(1).toArray())
        out << v.toString();
    return out;
}

QJsonObject TestRandomDraw::query(int call) const
{
    return m_client->calls[call].args.toArray().at(0).toObject();
}

void TestRandomDraw::drawsFoundEmptyAndFailed()
{
    QCOMPARE(m_draw->state(), RandomDraw::State::Idle);
    const FilterState filters = FilterState{}.withLanguage("ru").withContentTypes({"video"});
    m_draw->draw(filters);
    QVERIFY(m_draw->isBusy());
    m_draw->draw(filters); // a press while busy asks nothing more
    QCOMPARE(m_client->calls.size(), 1);
    QVERIFY(query(0).value("excludeUpcoming").toBool());
    QCOMPARE(query(0).value("languages").toArray(), QJsonArray{"ru"});
    QVERIFY(excluded(0).isEmpty());

    Video found;
    found.id = QStringLiteral("v1");
    // The type must be exactly std::optional<Video>; a bare Video would make the any_cast in the
    // fake throw.
    m_client->succeed(0, std::optional<Video>(found));
    QTRY_COMPARE(m_draw->state(), RandomDraw::State::Found);
    QVERIFY(!m_draw->isBusy());
    QVERIFY(m_draw->hasFound());
    QCOMPARE(m_draw->video().id, QStringLiteral("v1"));

    // With "Unwatched only" the history follows the remembered draws.
    m_library->recordWatch(QStringLiteral("h1"));
    m_settings->setUnwatchedOnly(true);
    m_draw->draw(filters);
    QCOMPARE(excluded(1), (QStringList{"v1", "h1"}));
    m_client->succeed(1, std::optional<Video>());
    QTRY_COMPARE(m_draw->state(), RandomDraw::State::Empty);
    QVERIFY(m_draw->video().id.isEmpty());
    QVERIFY(m_draw->hasFound()); // the button keeps saying "Another video"

    m_draw->draw(filters);
    m_client->failCall(2);
    QTRY_COMPARE(m_draw->state(), RandomDraw::State::Error);
    QVERIFY(!m_draw->isBusy());
    m_draw->draw(filters); // the next press tries again
    QCOMPARE(m_client->calls.size(), 4);
    // Only the found video is remembered: the empty answer, the failure and the draw still waiting
    // add nothing.
    QCOMPARE(m_draw->draws(), QStringList{"v1"});
}

QTEST_GUILESS_MAIN(TestRandomDraw)
#include "tst_randomdraw.moc"
