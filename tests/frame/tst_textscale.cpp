// The interface's size: its steps and bounds, what a first start takes from the desktop,
// what is stored (damaged values kept aside, never lost), and a view that follows it.

#include "keyvaluedatabase.h"
#include "storage.h"
#include "textscale.h"

#include <QFile>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace elmiro;

class TestTextScale : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init() before every test function and every data row, so each row starts with
    // an empty database and can't see what another stored.
    void init();
    void steps_data();
    void steps();
    void fromDesktop_data();
    void fromDesktop();
    void stored_data();
    void stored();
    void changesAreStoredAndOutlastTheDesktop();
    void aViewIsLaidOutForItsSizeDividedByTheScale();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // Shared by each Storage a test makes, so one can read what another wrote. Declared after the
    // directory, so it is released before the directory is removed.
    std::shared_ptr<KeyValueDatabase> m_db;
};

void TestTextScale::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_db = KeyValueDatabase::open(m_dir->filePath("s.sqlite3"));
}

void TestTextScale::steps_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("larger");
    QTest::addColumn<int>("smaller");

    QTest::newRow("normal") << 100 << 110 << 90;
    QTest::newRow("lowest") << 75 << 80 << 75;
    QTest::newRow("highest") << 200 << 200 << 175;
    // A value between steps moves to the neighbouring step in the direction asked, without being
    // rounded first: 130 lies between 125 and 150.
    QTest::newRow("between two steps") << 130 << 150 << 125;
    // Outside the bounds the direction no longer matters: 10 goes to the lowest step even when
    // asked for a smaller one.
    QTest::newRow("below the bounds") << 10 << 75 << 75;
    QTest::newRow("above the bounds") << 900 << 200 << 200;
}

void TestTextScale::steps()
{
    QFETCH(int, from);
    QTEST(textscale::step(from, +1), "larger");
    QTEST(textscale::step(from, -1), "smaller");
    // Every step up is undone by one step down, within the bounds.
    for (int s : textscale::kSteps) {
        // The highest step is left out because it can't go up: 200 stays 200, and one step down
        // would then give 175.
        if (s < textscale::kMax)
            QCOMPARE(textscale::step(textscale::step(s, +1), -1), s);
    }
}

void TestTextScale::fromDesktop_data()
{
    QTest::addColumn<double>("factor");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<int>("percent");

    QTest::newRow("none") << 1.0 << false << 100;
    QTest::newRow("GNOME's large text") << 1.25 << false << 125;
    // 115 is 5 away from 110 and 10 away from 125. In the next row 117.5 is 7.5 away from both,
    // and the larger wins.
    QTest::newRow("between steps, to the nearer") << 1.15 << false << 110;
    QTest::newRow("just as near to two, the larger") << 1.175 << false << 125;
    QTest::newRow("beyond the largest") << 3.0 << false << 200;
    QTest::newRow("below the smallest") << 0.5 << false << 75;
    // The window system already enlarges everything, so taking the factor again would scale the
    // interface twice.
    QTest::newRow("applied by the window system already") << 1.5 << true << 100;
    // Zero, NaN and infinity are not usable factors and give 100. They are not clamped: 3.0
    // becomes 200, but infinity does not.
    QTest::newRow("no factor") << 0.0 << false << 100;
    QTest::newRow("not a number") << qQNaN() << false << 100;
    QTest::newRow("infinite") << qInf() << false << 100;
}

void TestTextScale::fromDesktop()
{
    QFETCH(double, factor);
    QFETCH(bool, applied);
    QTEST(textscale::fromDesktop(factor, applied), "percent");
}

void TestTextScale::stored_data()
{
    QTest::addColumn<QString>("raw"); // empty: nothing stored
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("damaged");

    QTest::newRow("nothing: the desktop's") << QString() << 125 << false;
    QTest::newRow("a step") << "150" << 150 << false;
    // A stored value needs only to lie within the bounds; it is kept as it is and not moved to a
    // step.
    QTest::newRow("within the bounds, no step") << "130" << 130 << false;
    QTest::newRow("a bound") << "75" << 75 << false;
    QTest::newRow("below the bounds") << "50" << 125 << true;
    QTest::newRow("above the bounds") << "1000" << 125 << true;
    QTest::newRow("a fraction") << "112.5" << 125 << true;
    QTest::newRow("text") << "\"150\"" << 125 << true;
    QTest::newRow("an object") << R"({"percent":150})" << 125 << true;
    // The last character is the letter O, so this doesn't parse as a number.
    QTest::newRow("not JSON") << "15O" << 125 << true;
    QTest::newRow("null") << "null" << 125 << true;
}

void TestTextScale::stored()
{
    QFETCH(QString, raw);
    QFETCH(int, percent);
    QFETCH(bool, damaged);
    const QString key = QStringLiteral("sv.ui.scale");
    if (!raw.isNull())
        Storage(m_db).writeRaw(key, raw);

    Storage storage(m_db);
    // 125 plays the desktop's size, so a row expecting 125 shows that the stored value was missing
    // or refused.
    TextScale scale(storage, 125);
    QCOMPARE(scale.percent(), percent);
    // Reading never writes.
    QCOMPARE(Storage(m_db).readRaw(key), raw.isNull() ? std::optional<QString>() : raw);

    // The first change keeps a damaged value aside, as it was.
    scale.enlarge();
    // For the row "50" the size starts at 125, enlarge() stores 150, and "50" is found unchanged
    // in the single copy. Valid or absent values leave no copy.
    QCOMPARE(Storage(m_db).readRaw(key), QString::number(scale.percent()));
    const QStringList copies = storage.damagedCopies(key);
    QCOMPARE(copies.size(), damaged ? 1 : 0);
    if (damaged)
        QCOMPARE(Storage(m_db).readRaw(copies.first()), raw);
}

void TestTextScale::changesAreStoredAndOutlastTheDesktop()
{
    Storage storage(m_db);
    {
        TextScale scale(storage, 100);
        QSignalSpy changed(&scale, &TextScale::percentChanged);
        for (int i = 0; i < 20; ++i)
            scale.enlarge();
        QCOMPARE(scale.percent(), 200);
        QVERIFY(!scale.canEnlarge());
        // Twenty calls give five signals: once 200 is reached, further calls change nothing and
        // stay silent.
        QCOMPARE(changed.count(), 5); // 110, 125, 150, 175, 200
        QCOMPARE(scale.factor(), 2.0);
        scale.shrink();
        QCOMPARE(scale.percent(), 175);
    }
    // The stored 175 wins over the desktop's 100 given here.
    QCOMPARE(TextScale(storage, 100).percent(), 175);
    {
        // Back to normal on a desktop with large text: the viewer's choice holds.
        TextScale scale(storage, 150);
        // The reset has to store 100 and not just remove the value, or the next start would take
        // 150 from the desktop again.
        scale.reset();
        QCOMPARE(scale.percent(), 100);
    }
    QCOMPARE(TextScale(storage, 150).percent(), 100);
}

void TestTextScale::aViewIsLaidOutForItsSizeDividedByTheScale()
{
    Storage storage(m_db);
    TextScale scale(storage, 150);
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    followTextScale(view, scale);
    QFile qml(m_dir->filePath("Scaled.qml"));
    QVERIFY(qml.open(QIODevice::WriteOnly));
    qml.write(R"(import QtQuick
        Rectangle {
            Rectangle { objectName: "corner"; anchors.right: parent.right; width: 10; height: 10 }
        })");
    qml.close();
    view.setSource(QUrl::fromLocalFile(qml.fileName()));
    QCOMPARE(view.status(), QQuickView::Ready);
    view.resize(900, 600);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QQuickItem* root = view.rootObject();
    // 900 × 600 divided by 1.5. The new size arrives through the event loop, hence the waiting
    // comparison.
    QTRY_COMPARE(root->size(), QSizeF(600, 400));
    QCOMPARE(view.contentItem()->scale(), 1.5);
    // Its right edge is the window's.
    auto* corner = root->findChild<QQuickItem*>("corner");
    // The corner's own right edge is at x = 10, which is 600 in the root's coordinates and 600 ×
    // 1.5 = 900 in the window's.
    QCOMPARE(corner->mapToScene(QPointF(10, 0)).x(), 900.0);

    view.resize(1200, 600);
    QTRY_COMPARE(root->size(), QSizeF(800, 400));
    scale.setPercent(200);
    // Compared without waiting: a change of scale must lay the root out at once, here 1200 × 600
    // divided by 2.
    QCOMPARE(root->size(), QSizeF(600, 300));

    // At 100 % the window is as Qt makes it.
    scale.reset();
    QCOMPARE(view.contentItem()->scale(), 1.0);
    QCOMPARE(root->size(), QSizeF(1200, 600));
    // After the return to 100 % the root must still follow the window, not just have the right
    // size once.
    view.resize(1000, 500);
    QTRY_COMPARE(root->size(), QSizeF(1000, 500));
}

QTEST_MAIN(TestTextScale)
#include "tst_textscale.moc"
