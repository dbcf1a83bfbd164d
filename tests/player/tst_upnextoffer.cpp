#include "upnextoffer.h"

#include <QSignalSpy>
#include <QTest>

using namespace elmiro::player;

// The up-next bar's offer: shown once per change, its actions gone with it.
class TestUpNextOffer : public QObject {
    Q_OBJECT
private slots:
    void offerChangesOnlyWhenItDiffers();
    void withdrawnOfferRunsNoAction();
    void anActionMayWithdrawTheOffer();
};

void TestUpNextOffer::offerChangesOnlyWhenItDiffers()
{
    UpNextOffer offer;
    QSignalSpy changed(&offer, &UpNextOffer::changed);
    offer.withdraw();
    QCOMPARE(changed.size(), 0);
    // An empty title is an offer too.
    offer.offer(QString(), 5);
    QVERIFY(offer.isOffered());
    QCOMPARE(changed.size(), 1);
    offer.offer(QString(), 5);
    QCOMPARE(changed.size(), 1);
    offer.offer(QStringLiteral("B"), 4);
    QCOMPARE(offer.title(), QStringLiteral("B"));
    QCOMPARE(offer.left(), 4);
    QCOMPARE(changed.size(), 2);
    offer.withdraw();
    QVERIFY(!offer.isOffered());
    QCOMPARE(offer.title(), QString());
    QCOMPARE(changed.size(), 3);
}

void TestUpNextOffer::withdrawnOfferRunsNoAction()
{
    UpNextOffer offer;
    QStringList ran;
    offer.offer(QStringLiteral("B"), 5);
    offer.setActions([&] { ran << "cancel"; }, [&] { ran << "play"; });
    offer.cancel();
    offer.playNow();
    QCOMPARE(ran, (QStringList{"cancel", "play"}));
    offer.withdraw();
    offer.cancel();
    offer.playNow();
    QCOMPARE(ran.size(), 2);
}

void TestUpNextOffer::anActionMayWithdrawTheOffer()
{
    UpNextOffer offer;
    QString seen;
    const QString page = QStringLiteral("/watch/b");
    offer.offer(QStringLiteral("B"), 5);
    // The function that runs is the one that was set, even as the action withdraws it.
    offer.setActions({}, [&offer, &seen, page] {
        offer.withdraw();
        seen = page;
    });
    offer.playNow();
    QCOMPARE(seen, page);
    QVERIFY(!offer.isOffered());
}

QTEST_GUILESS_MAIN(TestUpNextOffer)
#include "tst_upnextoffer.moc"
