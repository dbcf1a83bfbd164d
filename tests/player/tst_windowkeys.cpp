/*
 * Runs WindowKeys on a real window, with plain items in place of the web view and a recording
 * object in place of the player. Key events are sent straight to the window, and the tests look at
 * which keys reached the recorder and where the focus ended up. Window, items and WindowKeys are
 * built anew for each test and each data row, while the recorder lives on and is emptied. The
 * popup rows ask the static isBlocked directly and press no key.
 */
#include "windowkeys.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using namespace elmiro::player;

namespace {

// Stands in for the player: records the keys the window gives it.
class KeyTarget : public QObject {
    Q_OBJECT
public:
    // Invokable because WindowKeys can't know this type and has to reach the method through the
    // meta-object. The key is recorded even when blocked, so an empty list proves that the window
    // held the key back itself. The result is true when the key counts as used.
    Q_INVOKABLE bool handleKey(int key, int modifiers, bool blocked)
    {
        keys << key;
        Q_UNUSED(modifiers)
        lastBlocked = blocked;
        return !blocked;
    }
    QList<int> keys;
    bool lastBlocked = false;
};

} // namespace

// The keyboard of a window with a player: keys by their place on the keyboard, and focus
// that a click moved into the frame comes back to the window.
class TestWindowKeys : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void aKeyReachesThePlayerByItsPlace();
    void focusRecovery_data();
    void focusRecovery();
    void keysInsideTheFrameStayThere();
    void popupsKeepOnlyTheirKeys_data();
    void popupsKeepOnlyTheirKeys();

private:
    void pressKey(int key, quint32 scanCode = 0);

    // Members are destroyed in reverse order, so m_keys goes before the target and the window it
    // works with, even if cleanup did not run.
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem* m_webView = nullptr;
    QQuickItem* m_inner = nullptr;
    KeyTarget m_target;
    std::unique_ptr<WindowKeys> m_keys;
};

// Runs before every test function and every data row. The content item serves as the anchor, the
// place that focus returns to after a click into the frame.
void TestWindowKeys::init()
{
    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(640, 400);
    // The web view's focus lands on an item inside it, as in a real web view.
    m_webView = new QQuickItem(m_window->contentItem());
    m_webView->setSize({640, 360});
    m_inner = new QQuickItem(m_webView);
    m_inner->setFlag(QQuickItem::ItemIsFocusScope);
    m_keys = std::make_unique<WindowKeys>();
    m_keys->setTarget(&m_target);
    m_keys->setWebView(m_webView);
    m_keys->setAnchorItem(m_window->contentItem());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // The target outlives the window of the previous row, and the tests compare its whole list, so
    // old keys must go.
    m_target.keys.clear();
}

// WindowKeys was given pointers to items of the window, so it goes first. The web view and its
// inner item are children of the content item and are deleted with the window; init sets both
// pointers again.
void TestWindowKeys::cleanup()
{
    m_keys.reset();
    m_window.reset();
}

// Builds the event by hand because QTest's key functions take no native scan code. sendEvent
// delivers it before returning, so a test can check the target at once. No release follows.
void TestWindowKeys::pressKey(int key, quint32 scanCode)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, scanCode, 0, 0);
    QCoreApplication::sendEvent(m_window.get(), &press);
}

void TestWindowKeys::aKeyReachesThePlayerByItsPlace()
{
    // The F key pressed under a Cyrillic layout, as X delivers it.
    pressKey(0x0410, 41);
    // The scan code 41 names the F key only in X's numbering. There the Cyrillic letter 0x0410
    // must arrive as Key_F; on other platforms the key is expected unchanged.
    const bool xkb = QGuiApplication::platformName() == QLatin1String("xcb");
    const int expected = xkb ? int(Qt::Key_F) : 0x0410;
    QCOMPARE(m_target.keys, QList<int>{expected});
    QVERIFY(!m_target.lastBlocked);
}

// A recent Tab marks the move into the frame as intended, so focus stays. With no Tab, or one 700
// ms old, it counts as a click. The rows pin down only these two distances, not the exact limit
// between them.
void TestWindowKeys::focusRecovery_data()
{
    QTest::addColumn<int>("tabBeforeMs"); // -1: no Tab press
    QTest::addColumn<bool>("staysInFrame");
    QTest::newRow("click") << -1 << false;
    QTest::newRow("Tab just before") << 0 << true;
    QTest::newRow("Tab 700 ms before") << 700 << false;
}

void TestWindowKeys::focusRecovery()
{
    QFETCH(int, tabBeforeMs);
    QFETCH(bool, staysInFrame);
    QSignalSpy clicks(m_keys.get(), &WindowKeys::playerClick);
    if (tabBeforeMs >= 0) {
        pressKey(Qt::Key_Tab);
        QTest::qWait(tabBeforeMs);
    }
    m_inner->forceActiveFocus();
    // Holds in the click rows too, since the focus is not handed back within the call that moved
    // it.
    QCOMPARE(m_window->activeFocusItem(), m_inner);
    // The hand-back happens once the event that moved the focus has finished.
    QTest::qWait(50);
    if (staysInFrame) {
        QCOMPARE(m_window->activeFocusItem(), m_inner);
        QCOMPARE(clicks.count(), 0);
    } else {
        // Focus must land on the anchor, not just leave the frame, and the move is reported as
        // exactly one click on the player.
        QVERIFY(m_window->activeFocusItem() != m_inner);
        QCOMPARE(m_window->activeFocusItem(), m_window->contentItem());
        QCOMPARE(clicks.count(), 1);
    }
    QVERIFY(m_target.keys.isEmpty()); // Tab is never a player key
}

// The Tab comes first so that the focus is allowed to stay on the inner item; without it the
// window would take the focus back, and K would go to the player.
void TestWindowKeys::keysInsideTheFrameStayThere()
{
    pressKey(Qt::Key_Tab);
    m_inner->forceActiveFocus();
    QTest::qWait(50);
    QCOMPARE(m_window->activeFocusItem(), m_inner);
    pressKey(Qt::Key_K);
    QVERIFY(m_target.keys.isEmpty());
    // Back in the window, the same key is the player's.
    m_inner->setFocus(false);
    pressKey(Qt::Key_K);
    QCOMPARE(m_target.keys, QList<int>{Qt::Key_K});
}

// Three degrees of blocking: a tooltip holds back nothing, a menu only the keys it uses itself,
// such as Down or Enter, and a dialog or modal popup also the letters.
void TestWindowKeys::popupsKeepOnlyTheirKeys_data()
{
    QTest::addColumn<QString>("open"); // what is open: a popup's objectName, or our dialog
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("blocked");
    QTest::newRow("nothing, K") << "" << int(Qt::Key_K) << false;
    QTest::newRow("tooltip, K") << "tooltip" << int(Qt::Key_K) << false;
    QTest::newRow("tooltip, Space") << "tooltip" << int(Qt::Key_Space) << false;
    QTest::newRow("tooltip, Left") << "tooltip" << int(Qt::Key_Left) << false;
    QTest::newRow("menu, K") << "menu" << int(Qt::Key_K) << false;
    QTest::newRow("menu, F") << "menu" << int(Qt::Key_F) << false;
    QTest::newRow("menu, Down") << "menu" << int(Qt::Key_Down) << true;
    QTest::newRow("menu, Space") << "menu" << int(Qt::Key_Space) << true;
    QTest::newRow("menu, Escape") << "menu" << int(Qt::Key_Escape) << true;
    QTest::newRow("menu, Enter") << "menu" << int(Qt::Key_Return) << true;
    // The Dialog in the QML below is not marked modal and must still keep K from the player.
    QTest::newRow("dialog, K") << "dialog" << int(Qt::Key_K) << true;
    QTest::newRow("modal popup, M") << "modal" << int(Qt::Key_M) << true;
    QTest::newRow("our dialog, K") << "ownDialog" << int(Qt::Key_K) << true;
}

void TestWindowKeys::popupsKeepOnlyTheirKeys()
{
    QFETCH(QString, open);
    QFETCH(int, key);
    QFETCH(bool, blocked);
    // Declared before the root object so that it is destroyed after it: the QML objects must not
    // outlive their engine.
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(import QtQuick
import QtQuick.Controls.Basic
Item {
    anchors.fill: parent
    ToolTip { objectName: "tooltip"; text: "Speed" }
    Menu { objectName: "menu"; MenuItem { text: "1.25" } MenuItem { text: "1.5" } }
    Dialog { objectName: "dialog"; title: "Dialog"; standardButtons: Dialog.Ok }
    Popup { objectName: "modal"; modal: true; width: 100; height: 100 }
    FocusScope {
        objectName: "ownDialog"
        property bool blocksPlayerKeys: true
        Item { objectName: "ownDialogButton"; focus: true }
    }
})", QUrl());
    std::unique_ptr<QObject> root(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));
    auto* rootItem = qobject_cast<QQuickItem*>(root.get());
    // A popup can open only once its parent item belongs to a window.
    rootItem->setParentItem(m_window->contentItem());
    // This dialog is a plain FocusScope with nothing to open. The focus goes to the button inside,
    // which lacks blocksPlayerKeys itself, so the property has to be found on an item above the
    // focused one.
    if (open == u"ownDialog") {
        rootItem->findChild<QQuickItem*>("ownDialogButton")->forceActiveFocus();
    } else if (!open.isEmpty()) {
        QObject* popup = root->findChild<QObject*>(open);
        QVERIFY(popup);
        // Called by name, because the popup's C++ class is not part of Qt's public API.
        QMetaObject::invokeMethod(popup, "open");
        QTRY_VERIFY(popup->property("visible").toBool());
    }
    QCOMPARE(WindowKeys::isBlocked(m_window.get(), key), blocked);
}

QTEST_MAIN(TestWindowKeys)
#include "tst_windowkeys.moc"
