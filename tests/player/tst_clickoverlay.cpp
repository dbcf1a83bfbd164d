/*
 * Runs the click layer's QML in a real window and sends it real mouse events. init() loads the
 * layer into a window of 640 x 360 and marks the video as playing; the tests then read the layer's
 * properties, count its signals and call its functions by name. No player is connected, so a test
 * changes "playing" itself where a player would have reacted to a click.
 */
#include <QQmlComponent>
#include <QQmlEngineExtensionPlugin>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

// Refers to the statically linked plugin by name so that the linker keeps it. Without this the
// layer's qrc address in init() may not be found.
Q_IMPORT_QML_PLUGIN(Elmiro_PlayerPlugin)

// The transparent layer over the middle band of the picture.
class TestClickOverlay : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void bandLeavesThePagesOwnStrips_data();
    void bandLeavesThePagesOwnStrips();
    void clickTogglesAndKeepsTheLayerForADoubleClick();
    void doubleClickTogglesTwiceAndRunsTheAction();
    void clickIntoTheFrameRemovesTheLayerForAWhile();

private:
    bool present() const { return m_overlay->property("present").toBool(); }
    // The layer fills the window, so its own coordinates are also those of the window. At the
    // starting size this is (320, 180), inside the band from 64 to 252.
    QPoint middle() const { return m_overlay->boundingRect().center().toPoint(); }

    // Declared before the window so that it outlives the objects created from it.
    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    // Belongs to the Loader in the window and is invalid once cleanup() has destroyed that window.
    QQuickItem* m_overlay = nullptr;
};

void TestClickOverlay::init()
{
    QQmlComponent component(&m_engine);
    component.setData(R"(
        import QtQuick
        Window {
            width: 640; height: 360; visible: true
            property alias overlay: loader.item
            Loader { id: loader; anchors.fill: parent; source: "qrc:/qt/qml/Elmiro/Player/qml/ClickOverlay.qml" }
        })",
                      QUrl());
    m_window.reset(qobject_cast<QQuickWindow*>(component.create()));
    QVERIFY2(m_window, qPrintable(component.errorString()));
    m_overlay = m_window->property("overlay").value<QQuickItem*>();
    QVERIFY(m_overlay);
    // Mouse events need a window that is really on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_overlay->setProperty("playing", true);
}

void TestClickOverlay::cleanup()
{
    m_window.reset();
}

void TestClickOverlay::bandLeavesThePagesOwnStrips_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("bottom");
    // From max(15 %, 64 px) below the top to max(30 %, 96 px) above the bottom.
    QTest::newRow("640 x 360") << QSize(640, 360) << 64 << 252;
    QTest::newRow("1280 x 720") << QSize(1280, 720) << 108 << 504;
    // 15 % of 216 is 32.4, so 64 applies; 30 % is 64.8, so 96 applies, and 216 - 96 = 120.
    QTest::newRow("mini player") << QSize(384, 216) << 64 << 120;
    // The bottom edge would be 150 - 96 = 54, above the top edge at 64. The height then stops at
    // zero instead of turning negative.
    QTest::newRow("too low for a band") << QSize(200, 150) << 64 << 64;
}

void TestClickOverlay::bandLeavesThePagesOwnStrips()
{
    QFETCH(QSize, size);
    QFETCH(int, top);
    QFETCH(int, bottom);
    m_window->resize(size);
    // The layer follows the window's new size through the event loop.
    QTRY_COMPARE(m_overlay->width(), size.width());
    auto* area = m_overlay->findChild<QQuickItem*>(QStringLiteral("clickOverlay"));
    QVERIFY(area);
    QCOMPARE(area->x(), 0.0);
    QCOMPARE(area->width(), size.width());
    // The percentages can give fractions of a pixel, hence the rounding.
    QCOMPARE(qRound(area->y()), top);
    QCOMPARE(qRound(area->y() + area->height()), bottom);
}

void TestClickOverlay::clickTogglesAndKeepsTheLayerForADoubleClick()
{
    // The signals are declared in QML, so there is no C++ member to point to and the spy takes
    // them by name.
    QSignalSpy toggled(m_overlay, SIGNAL(toggled()));
    // Over the page's own title strip the layer takes nothing.
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, {320, 20});
    QCOMPARE(toggled.count(), 0);
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, middle());
    QCOMPARE(toggled.count(), 1);
    // The click paused the video: the layer stays 600 ms for a second click, then goes.
    m_overlay->setProperty("playing", false);
    QVERIFY(present());
    QTRY_VERIFY_WITH_TIMEOUT(!present(), 2000);
    QVERIFY(!m_overlay->isVisible());
}

void TestClickOverlay::doubleClickTogglesTwiceAndRunsTheAction()
{
    QSignalSpy toggled(m_overlay, SIGNAL(toggled()));
    QSignalSpy doubled(m_overlay, SIGNAL(doubleClicked()));
    QTest::mouseDClick(m_window.get(), Qt::LeftButton, {}, middle());
    // A double click arrives as two full clicks, and neither is held back to wait for the other.
    QCOMPARE(toggled.count(), 2); // the video keeps its state
    QCOMPARE(doubled.count(), 1);
}

void TestClickOverlay::clickIntoTheFrameRemovesTheLayerForAWhile()
{
    QVERIFY(present());
    QMetaObject::invokeMethod(m_overlay, "playerClicked");
    QVERIFY(!present());
    // Back when the pointer is over our own content...
    QMetaObject::invokeMethod(m_overlay, "pointerOverOwnContent");
    QVERIFY(present());
    // ...or when the time is up.
    m_overlay->setProperty("suppressInterval", 150);
    QMetaObject::invokeMethod(m_overlay, "playerClicked");
    QVERIFY(!present());
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, middle()); // reaches the frame, not the layer
    QTRY_VERIFY_WITH_TIMEOUT(present(), 2000);
}

QTEST_MAIN(TestClickOverlay)
#include "tst_clickoverlay.moc"
