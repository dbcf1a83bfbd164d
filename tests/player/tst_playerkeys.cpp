/*
 * Feeds a table of key presses to playerKeyAction and compares the action that comes back. Each
 * row of keyActions_data gives the key, the Shift state and the fullscreen state, and Qt Test runs
 * keyActions once per row. The function takes plain values, so no window and no real key event is
 * involved, and a new shortcut needs just a new row.
 */
#include "playerkeys.h"

#include <QTest>

using namespace elmiro::player;

// The table's columns store their cells by meta type, so the enum is declared as one, at global
// scope and with its full name.
Q_DECLARE_METATYPE(elmiro::player::KeyAction)

// What each key does to a player, in its page and in fullscreen.
class TestPlayerKeys : public QObject {
    Q_OBJECT
private slots:
    void keyActions_data();
    void keyActions();
};

void TestPlayerKeys::keyActions_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<bool>("fullscreen");
    QTest::addColumn<KeyAction>("action");
    QTest::newRow("Space") << int(Qt::Key_Space) << false << false << KeyAction::Toggle;
    QTest::newRow("K") << int(Qt::Key_K) << false << false << KeyAction::Toggle;
    QTest::newRow("left") << int(Qt::Key_Left) << false << false << KeyAction::SeekBack5;
    QTest::newRow("right") << int(Qt::Key_Right) << false << false << KeyAction::SeekForward5;
    QTest::newRow("J") << int(Qt::Key_J) << false << false << KeyAction::SeekBack10;
    QTest::newRow("L") << int(Qt::Key_L) << false << false << KeyAction::SeekForward10;
    QTest::newRow("M") << int(Qt::Key_M) << false << false << KeyAction::ToggleMute;
    QTest::newRow("F") << int(Qt::Key_F) << false << true << KeyAction::ToggleFullscreen;
    QTest::newRow("Escape in fullscreen") << int(Qt::Key_Escape) << false << true
                                          << KeyAction::LeaveFullscreen;
    // The same key as the row above with just the fullscreen flag changed: None, not Swallow,
    // because outside fullscreen the player has no use for Escape.
    QTest::newRow("Escape in the page goes on") << int(Qt::Key_Escape) << false << false
                                                << KeyAction::None;
    QTest::newRow("Shift+Escape in fullscreen") << int(Qt::Key_Escape) << true << true
                                                << KeyAction::LeaveFullscreen;
    // Shift with Period and Comma reads as ">" and "<" on most layouts; either key counts.
    QTest::newRow("Shift+Period") << int(Qt::Key_Period) << true << false << KeyAction::RateUp;
    QTest::newRow(">") << int(Qt::Key_Greater) << true << false << KeyAction::RateUp;
    QTest::newRow("Shift+Comma") << int(Qt::Key_Comma) << true << false << KeyAction::RateDown;
    QTest::newRow("<") << int(Qt::Key_Less) << true << false << KeyAction::RateDown;
    QTest::newRow("Period alone") << int(Qt::Key_Period) << false << false << KeyAction::None;
    // A letter shortcut with Shift held gives Swallow, which is neither the plain key's action nor
    // the None that an unrelated key such as A gets.
    QTest::newRow("Shift+K") << int(Qt::Key_K) << true << false << KeyAction::Swallow;
    QTest::newRow("Shift+F") << int(Qt::Key_F) << true << true << KeyAction::Swallow;
    QTest::newRow("another key") << int(Qt::Key_A) << false << false << KeyAction::None;
}

void TestPlayerKeys::keyActions()
{
    QFETCH(int, key);
    QFETCH(bool, shift);
    QFETCH(bool, fullscreen);
    QFETCH(KeyAction, action);
    // Compared as int so that a failure prints both values.
    QCOMPARE(int(playerKeyAction(key, shift, fullscreen)), int(action));
}

QTEST_GUILESS_MAIN(TestPlayerKeys)
#include "tst_playerkeys.moc"
