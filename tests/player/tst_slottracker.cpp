/*
 * Moves items around in a real window and checks that a SlotTracker reports the slot's rectangle
 * in another item's coordinates, plus a separate clip value. Both tests build a SlotScene under
 * the window's content item, hand its slot, scroller and space to a tracker and activate it. They
 * then compare the tracker with a rectangle mapped afresh by Qt Quick. A spy on geometryChanged
 * shows when the tracker speaks up and when it must stay silent.
 */
#include "slottracker.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace elmiro::player;

class TestSlotTracker : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void theSlotIsFollowedAsItMoves_data();
    void theSlotIsFollowedAsItMoves();
    void anInactiveTrackerIsStill();

private:
    std::unique_ptr<QQuickWindow> m_window;
};

void TestSlotTracker::init()
{
    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(640, 400);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestSlotTracker::cleanup()
{
    m_window.reset();
}

namespace {

// A page in a scroll area beside the player's layer: the slot sits in a column of the
// scrolled content, the layer is offset from the window's corner.
struct SlotScene {
    // Every item gets a QObject parent here, so the window owns the whole scene and frees it in
    // cleanup(). The struct deletes nothing, and its pointers are valid no longer than the window.
    explicit SlotScene(QQuickItem* root)
    {
        scroller = new QQuickItem(root);
        scroller->setSize({640, 400});
        content = new QQuickItem(scroller);
        column = new QQuickItem(content);
        column->setPosition({100, 0});
        slot = new QQuickItem(column);
        slot->setPosition({20, 300});
        slot->setSize({400, 225});
        other = new QQuickItem(content);
        other->setPosition({0, 600});
        space = new QQuickItem(root);
        space->setPosition({10, 0});
    }
    // The slot's rectangle in the layer, as the tracker should have it.
    QRectF expected() const
    {
        // Mapped anew on each call, so it follows every move made by the test. At the start the
        // slot is at x = 100 + 20 - 10 = 110 and y = 300.
        return slot->mapRectToItem(space, QRectF(0, 0, slot->width(), slot->height()));
    }
    QQuickItem* scroller;
    QQuickItem* content;
    QQuickItem* column;
    QQuickItem* slot;
    QQuickItem* other;
    QQuickItem* space;
};

QRectF coverOf(const SlotTracker& t)
{
    return QRectF(t.left(), t.top(), t.width(), t.height());
}

} // namespace

void TestSlotTracker::theSlotIsFollowedAsItMoves_data()
{
    QTest::addColumn<QString>("move");
    QTest::addColumn<double>("clip");
    QTest::newRow("scrolled") << "scroll" << 0.0;
    // Scrolling by 280 leaves the slot's top at 300 - 280 = 20, so 52 - 20 = 32 is clipped.
    // Scrolling by 100 leaves it at 200, beyond 52, hence the zero above.
    QTest::newRow("scrolled under the top bar") << "scroll far" << 52.0 - (300 - 280);
    QTest::newRow("a column above it moves") << "column" << 0.0;
    QTest::newRow("resized") << "resize" << 0.0;
    QTest::newRow("moved to another parent, which then moves") << "reparent" << 0.0;
    QTest::newRow("the layer moves") << "space" << 0.0;
    QTest::newRow("the scroller moves") << "scroller" << 0.0;
}

void TestSlotTracker::theSlotIsFollowedAsItMoves()
{
    QFETCH(QString, move);
    QFETCH(double, clip);
    SlotScene scene(m_window->contentItem());
    SlotTracker tracker;
    tracker.setSlotItem(scene.slot);
    tracker.setScroller(scene.scroller);
    tracker.setSpace(scene.space);
    tracker.setActive(true);
    QCOMPARE(coverOf(tracker), scene.expected());
    QCOMPARE(tracker.clip(), 0.0);

    // Created after activation, so the signals of the setup are not counted.
    QSignalSpy changed(&tracker, &SlotTracker::geometryChanged);
    if (move == u"scroll")
        scene.content->setY(-100);
    if (move == u"scroll far")
        scene.content->setY(-280);
    if (move == u"column")
        scene.column->setX(160);
    if (move == u"resize")
        scene.slot->setSize({520, 292});
    if (move == u"reparent") {
        // Checked before the new parent moves as well: the first comparison covers the change of
        // parent, the later one whether the new ancestors are followed.
        scene.slot->setParentItem(scene.other);
        QCOMPARE(coverOf(tracker), scene.expected());
        scene.other->setY(400);
    }
    if (move == u"space")
        scene.space->setPosition({30, 40});
    if (move == u"scroller")
        scene.scroller->setY(60);
    // At once, without waiting for a frame.
    QVERIFY(changed.count() > 0);
    // The rectangle stays whole even when part of it is clipped: in the "scroll far" row the
    // height is still 225 and the 32 shows up in clip() alone.
    QCOMPARE(coverOf(tracker), scene.expected());
    QCOMPARE(tracker.clip(), clip);

    // Standing still, through frames drawn for other reasons: nothing more.
    changed.clear();
    // A sibling of the scroller, outside the slot's chain of parents, so its moves must not matter
    // to the tracker.
    auto* elsewhere = new QQuickItem(m_window->contentItem());
    for (int i = 0; i < 5; ++i) {
        elsewhere->setX(i);
        m_window->update();
        QTest::qWait(20);
    }
    QCOMPARE(changed.count(), 0);
}

void TestSlotTracker::anInactiveTrackerIsStill()
{
    SlotScene scene(m_window->contentItem());
    SlotTracker tracker;
    tracker.setSlotItem(scene.slot);
    tracker.setScroller(scene.scroller);
    tracker.setSpace(scene.space);
    QSignalSpy changed(&tracker, &SlotTracker::geometryChanged);
    scene.content->setY(-100);
    scene.column->setX(150);
    QCOMPARE(changed.count(), 0);

    // Made active, it starts from where the slot is now, and follows from there.
    tracker.setActive(true);
    QCOMPARE(coverOf(tracker), scene.expected());
    scene.content->setY(-50);
    QCOMPARE(coverOf(tracker), scene.expected());

    // Inactive again: moves go unheard; a slot that goes away is let go of.
    tracker.setActive(false);
    changed.clear();
    scene.content->setY(0);
    QCOMPARE(changed.count(), 0);
    // Active again before the delete, so the slot disappears while it is being followed. From then
    // on scene.slot dangles and expected() must not be called.
    tracker.setActive(true);
    delete scene.slot;
    scene.column->setX(0);
    QTest::qWait(0);
    QCOMPARE(tracker.slotItem(), nullptr);
}

QTEST_MAIN(TestSlotTracker)
#include "tst_slottracker.moc"
