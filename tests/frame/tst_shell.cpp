/*
 * Drives the logic behind the window's frame directly and compares its answers with fixed
 * expectations. QTest calls init() before each test function and each data row, so a case starts
 * with a fresh temporary database, and the test then builds the objects it needs on the stack.
 * State passes between those objects through the shared database or the router's list of entries.
 * Key matching and link checks are pure tables: a _data function lists inputs and results, and its
 * partner runs one row at a time.
 */
#include "eventbus.h"
#include "fakehostbridge.h"
#include "globalsearch.h"
#include "layoutstate.h"
#include "linkopener.h"
#include "router.h"
#include "settings.h"
#include "shell.h"
#include "shortcuts.h"
#include "storage.h"
#include "texts.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace elmiro;

// The layout's rules that need no window: collapse, search, shortcuts, links.
class TestShell : public QObject {
    Q_OBJECT
private slots:
    void init();
    void collapseFollowsWidthAndStoredChoice();
    void narrowOverrideLapsesAtTheBoundary();
    void storedFlagReading_data();
    void storedFlagReading();
    void searchSubmit_data();
    void searchSubmit();
    void searchFromSearchPageReplaces();
    void searchFieldFollowsTheRoute();
    void shortcuts_data();
    void shortcuts();
    void physicalKeys_data();
    void physicalKeys();
    void linkAllowList_data();
    void linkAllowList();
    void openExternalAsksTheHostOnlyWhenAllowed();
    void lastContentLanguageStays();

private:
    // Members are destroyed in reverse order, so when the test object goes, its hold on the
    // database is released before the directory with the file is removed.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<KeyValueDatabase> m_db;
};

// Replaces the directory and database of the previous case, so nothing stored there, such as a
// collapsed sidebar, reaches the next one.
void TestShell::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_db = KeyValueDatabase::open(m_dir->filePath("s.sqlite3"));
}

// 860 is the first width that is not narrow, and 859 is narrow and collapsed. Compact holds at 640
// and not at 859; the exact boundary between them is not pinned here. Above the narrow range the
// stored flag decides.
void TestShell::collapseFollowsWidthAndStoredChoice()
{
    Storage storage(m_db);
    LayoutState layout(storage, nullptr);
    // Attached before the first width is set, so the count of 1 below covers the move to 860 as
    // well as the one to 859. A signal sent without a change would make it 2.
    QSignalSpy collapsed(&layout, &LayoutState::collapsedChanged);

    layout.setWindowWidth(860);
    QVERIFY(!layout.isCollapsed());
    QVERIFY(!layout.isNarrow());
    layout.setWindowWidth(859);
    QVERIFY(layout.isNarrow());
    QVERIFY(layout.isCollapsed());
    QCOMPARE(collapsed.count(), 1);
    QVERIFY(!layout.isCompact());
    layout.setWindowWidth(640);
    QVERIFY(layout.isCompact());

    // Wide: the toggle is the stored choice, and it survives a restart.
    layout.setWindowWidth(1240);
    // At this width the toggle writes the JSON boolean true, which the second LayoutState, built
    // on the same storage, then reads back.
    layout.toggleSidebar();
    QVERIFY(layout.isCollapsed());
    QCOMPARE(storage.readStored("sidebar.collapsed", QJsonValue()), QJsonValue(true));
    LayoutState restarted(storage, nullptr);
    restarted.setWindowWidth(1240);
    QVERIFY(restarted.isCollapsed());
    // A narrow window always starts collapsed, whatever was stored.
    Storage(m_db).writeStored("sidebar.collapsed", false);
    // The stored false would mean an open sidebar, so a collapsed result at 700 shows that the
    // narrow width won.
    LayoutState narrowStart(storage, nullptr);
    narrowStart.setWindowWidth(700);
    QVERIFY(narrowStart.isCollapsed());
}

// In a narrow window the toggle is a temporary override that is not stored. It holds from 800 to
// 850 and is dropped by the trip to 1000, so the return to 800 gives the narrow default again.
void TestShell::narrowOverrideLapsesAtTheBoundary()
{
    Storage storage(m_db);
    LayoutState layout(storage, nullptr);
    layout.setWindowWidth(800);
    QVERIFY(layout.isCollapsed());

    layout.toggleSidebar(); // open it in the narrow window: nothing stored
    QVERIFY(!layout.isCollapsed());
    // The default passed in is a text, not a flag, so getting it back shows that the key is
    // missing and not merely false.
    QCOMPARE(storage.readStored("sidebar.collapsed", QJsonValue("absent")), QJsonValue("absent"));
    layout.setWindowWidth(850); // still narrow: the override holds
    QVERIFY(!layout.isCollapsed());

    // The sidebar is open here for another reason than the override: nothing is stored, and a
    // missing flag counts as not collapsed.
    layout.setWindowWidth(1000);
    QVERIFY(!layout.isCollapsed());
    layout.setWindowWidth(800); // crossing back: hidden again
    QVERIFY(layout.isCollapsed());
}

// Of these raw values only the JSON literal true collapses the sidebar. The quoted text, the
// number 1 and broken JSON count as open, the same as a missing key.
void TestShell::storedFlagReading_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<bool>("collapsed");
    QTest::newRow("absent") << QString() << false;
    QTest::newRow("true") << "true" << true;
    QTest::newRow("false") << "false" << false;
    QTest::newRow("text true") << "\"true\"" << false;
    QTest::newRow("one") << "1" << false;
    QTest::newRow("garbage") << "{" << false;
}

void TestShell::storedFlagReading()
{
    QFETCH(QString, raw);
    QFETCH(bool, collapsed);
    Storage storage(m_db);
    // A null string marks the row that writes nothing. The raw key carries the prefix "sv.", which
    // calls to readStored() and writeStored() leave out.
    if (!raw.isNull())
        storage.writeRaw("sv.sidebar.collapsed", raw);
    LayoutState layout(storage, nullptr);
    // The width must be above the narrow range, because a narrow window starts collapsed and would
    // hide how the flag was read.
    layout.setWindowWidth(1240);
    QCOMPARE(layout.isCollapsed(), collapsed);
}

// A null location marks text that must be refused. Blanks are trimmed at the ends but kept inside,
// and the query is percent-encoded: " a & b " becomes a%20%26%20b, since a bare & would start
// another parameter.
void TestShell::searchSubmit_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("location");
    QTest::newRow("plain") << "hope" << "/search?q=hope";
    QTest::newRow("blanks around") << "  grace \t" << "/search?q=grace";
    QTest::newRow("inner spaces and signs") << " a & b " << "/search?q=a%20%26%20b";
    // Encoded as UTF-8, where these three letters take two bytes each: D0 BC, D0 B8 and D1 80.
    QTest::newRow("cyrillic") << "мир" << "/search?q=%D0%BC%D0%B8%D1%80";
    QTest::newRow("only blanks") << "   " << QString();
    QTest::newRow("empty") << "" << QString();
}

void TestShell::searchSubmit()
{
    QFETCH(QString, typed);
    QFETCH(QString, location);
    Router router("/new", nullptr);
    GlobalSearch search(router, nullptr);
    // submit() reports whether it accepted the text. A refusal must also leave the router's
    // entries as they were, so both are checked.
    QCOMPARE(search.submit(typed), !location.isNull());
    if (location.isNull()) {
        QCOMPARE(router.entries(), QStringList{"/new"});
    } else {
        QCOMPARE(router.entries(), (QStringList{"/new", location}));
    }
}

void TestShell::searchFromSearchPageReplaces()
{
    Router router("/library", nullptr);
    GlobalSearch search(router, nullptr);
    search.submit("first");
    search.submit("second");
    // The first submit leaves /library and adds an entry; the second is made from the search page
    // and takes that entry's place. One back() therefore returns to /library and not to the first
    // query.
    QCOMPARE(router.entries(), (QStringList{"/library", "/search?q=second"}));
    router.back();
    QCOMPARE(router.location(), QStringLiteral("/library"));
}

void TestShell::searchFieldFollowsTheRoute()
{
    // The field starts from the decoded q parameter: %20 becomes a space and is kept, unlike in
    // submit(), which trims.
    Router router("/search?q=%20first", nullptr);
    GlobalSearch search(router, nullptr);
    QCOMPARE(search.text(), QStringLiteral(" first"));

    search.setText("typing");
    // The value of q is what counts, not the whole location: sort is new here, but q has not
    // changed.
    router.replace("/search?q=%20first&sort=old"); // same query: what was typed stays
    QCOMPARE(search.text(), QStringLiteral("typing"));
    router.replace("/search?q=other");
    QCOMPARE(search.text(), QStringLiteral("other"));

    // Leaving the search page empties the field. The later move from /channels to /new starts
    // outside that page, so the draft survives it.
    router.push("/channels");
    QCOMPARE(search.text(), QString());
    search.setText("draft");
    router.push("/new"); // outside the search page the field keeps what is typed
    QCOMPARE(search.text(), QStringLiteral("draft"));
    search.clear();
    QCOMPARE(search.text(), QString());
    QCOMPARE(router.location(), QStringLiteral("/new")); // clearing does not navigate
}

// With inTextField set, slash and undo give None because the field needs them for typing, while
// search, settings and sizing still answer to Ctrl or Meta. The action is a ShortcutAction cast to
// int to suit the column.
void TestShell::shortcuts_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("inTextField");
    QTest::addColumn<int>("action");

    const auto none = Qt::KeyboardModifiers();
    const auto ctrl = Qt::KeyboardModifiers(Qt::ControlModifier);
    const auto meta = Qt::KeyboardModifiers(Qt::MetaModifier);
    const auto ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    using A = ShortcutAction;
    QTest::newRow("Ctrl+K") << int(Qt::Key_K) << ctrl << false << int(A::FocusSearch);
    QTest::newRow("Cmd+K in a text field") << int(Qt::Key_K) << meta << true << int(A::FocusSearch);
    QTest::newRow("K alone") << int(Qt::Key_K) << none << false << int(A::None);
    QTest::newRow("slash") << int(Qt::Key_Slash) << none << false << int(A::FocusSearch);
    QTest::newRow("slash typed into a field") << int(Qt::Key_Slash) << none << true << int(A::None);
    QTest::newRow("slash with Ctrl") << int(Qt::Key_Slash) << ctrl << false << int(A::None);
    QTest::newRow("slash with Shift") << int(Qt::Key_Slash) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                      << false << int(A::None);
    QTest::newRow("slash with Alt") << int(Qt::Key_Slash) << Qt::KeyboardModifiers(Qt::AltModifier)
                                    << false << int(A::None);
    QTest::newRow("Ctrl+comma") << int(Qt::Key_Comma) << ctrl << false << int(A::OpenSettings);
    QTest::newRow("Cmd+comma in a field") << int(Qt::Key_Comma) << meta << true << int(A::OpenSettings);
    QTest::newRow("comma alone") << int(Qt::Key_Comma) << none << false << int(A::None);
    QTest::newRow("Ctrl+Z") << int(Qt::Key_Z) << ctrl << false << int(A::Undo);
    QTest::newRow("Cmd+Z") << int(Qt::Key_Z) << meta << false << int(A::Undo);
    QTest::newRow("Ctrl+Z in a field undoes the typing") << int(Qt::Key_Z) << ctrl << true << int(A::None);
    // Undo does not accept Shift, so this common redo combination is not taken for it.
    QTest::newRow("Ctrl+Shift+Z") << int(Qt::Key_Z) << ctrlShift << false << int(A::None);
    QTest::newRow("Ctrl+other") << int(Qt::Key_A) << ctrl << false << int(A::None);
    const auto ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    // Qt sets KeypadModifier for keypad keys. It has to be disregarded when modifiers are
    // compared, or Ctrl with the keypad's plus or 0 would not match.
    const auto ctrlKeypad = Qt::ControlModifier | Qt::KeypadModifier;
    QTest::newRow("Ctrl+=") << int(Qt::Key_Equal) << ctrl << false << int(A::Enlarge);
    // Plus and underscore can need Shift on the main keys, so Shift is accepted for Enlarge and
    // Shrink. It is refused for 0, where Ctrl+Shift+0 gives None.
    QTest::newRow("Ctrl+Shift+= (plus)") << int(Qt::Key_Plus) << ctrlShift << false << int(A::Enlarge);
    QTest::newRow("Ctrl+plus on the keypad") << int(Qt::Key_Plus) << ctrlKeypad << false << int(A::Enlarge);
    QTest::newRow("Ctrl+plus in a field") << int(Qt::Key_Plus) << ctrl << true << int(A::Enlarge);
    QTest::newRow("Ctrl+minus") << int(Qt::Key_Minus) << ctrl << false << int(A::Shrink);
    QTest::newRow("Cmd+minus in a field") << int(Qt::Key_Minus) << meta << true << int(A::Shrink);
    QTest::newRow("Ctrl+Shift+minus") << int(Qt::Key_Underscore) << ctrlShift << false << int(A::Shrink);
    QTest::newRow("Ctrl+0") << int(Qt::Key_0) << ctrl << false << int(A::NormalSize);
    QTest::newRow("Ctrl+0 on the keypad") << int(Qt::Key_0) << ctrlKeypad << false << int(A::NormalSize);
    QTest::newRow("Ctrl+Alt+= is another shortcut") << int(Qt::Key_Equal) << ctrlAlt << false << int(A::None);
    QTest::newRow("Ctrl+Shift+0") << int(Qt::Key_0) << ctrlShift << false << int(A::None);
    QTest::newRow("minus alone") << int(Qt::Key_Minus) << none << false << int(A::None);
    QTest::newRow("plus alone") << int(Qt::Key_Plus) << none << false << int(A::None);
    QTest::newRow("0 alone") << int(Qt::Key_0) << none << false << int(A::None);
}

void TestShell::shortcuts()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, inTextField);
    QFETCH(int, action);
    QCOMPARE(int(matchShortcut(key, modifiers, inTextField)), action);
}

// The key column is what the layout produced, and physical is what the key's position should give.
// The windows, xcb and wayland rows carry the position as a scan code, the cocoa rows as a virtual
// key. Cyrillic letters appear as their Unicode values, as they do in Qt's key codes.
void TestShell::physicalKeys_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<quint32>("scanCode");
    QTest::addColumn<quint32>("virtualKey");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("physical");

    const int cyrillicEl = 0x041b; // what K gives on a Ukrainian layout
    QTest::newRow("windows K position") << "windows" << 0x25u << 0u << cyrillicEl << int(Qt::Key_K);
    // The reported period is itself a usable key, yet the position must win over it.
    QTest::newRow("windows slash position") << "windows" << 0x35u << 0u << int(Qt::Key_Period)
                                            << int(Qt::Key_Slash);
    // X keycodes are the kernel's key codes plus 8, so Z is 44 + 8 = 52. The wayland row has the
    // same offset: comma is 51 + 8 = 59.
    QTest::newRow("xcb Z position") << "xcb" << 52u << 0u << 0x042f << int(Qt::Key_Z);
    QTest::newRow("wayland comma position") << "wayland" << 59u << 0u << 0x0411
                                            << int(Qt::Key_Comma);
    QTest::newRow("mac K by virtual key") << "cocoa" << 0u << 0x28u << cyrillicEl << int(Qt::Key_K);
    QTest::newRow("other position keeps its key") << "xcb" << 38u << 0u << int(Qt::Key_A)
                                                  << int(Qt::Key_A);
    // Zero gives no position to look up, so the reported key comes back.
    QTest::newRow("no scan code") << "xcb" << 0u << 0u << int(Qt::Key_K) << int(Qt::Key_K);
    // The player's keys.
    QTest::newRow("xcb F position") << "xcb" << 41u << 0u << 0x0410 << int(Qt::Key_F);
    QTest::newRow("xcb period position") << "xcb" << 60u << 0u << 0x042e << int(Qt::Key_Period);
    // 0x14D is 0x4D with the extended-key bit 0x100 set, so the code does not fit in one byte.
    QTest::newRow("windows right arrow (extended)") << "windows" << 0x14Du << 0u << int(Qt::Key_Right)
                                                    << int(Qt::Key_Right);
    QTest::newRow("mac M by virtual key") << "cocoa" << 0u << 0x2Eu << 0x044c << int(Qt::Key_M);
    // For this platform name the given key is expected back, although the scan code is not 0.
    QTest::newRow("offscreen") << "offscreen" << 45u << 0u << int(Qt::Key_L) << int(Qt::Key_L);
}

void TestShell::physicalKeys()
{
    QFETCH(QString, platform);
    QFETCH(quint32, scanCode);
    QFETCH(quint32, virtualKey);
    QFETCH(int, key);
    QFETCH(int, physical);
    QCOMPARE(physicalKey(platform, scanCode, virtualKey, key), physical);
}

// The list has two kinds of entry. A host entry admits https addresses on exactly that host,
// letter case aside and with or without a path. A page entry admits one https page, whose query
// and fragment may vary but not its port or path.
void TestShell::linkAllowList_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("allowed");

    QTest::newRow("main host") << "https://youtube.com/watch?v=x" << true;
    QTest::newRow("prefixed host") << "https://www.youtube.com/" << true;
    QTest::newRow("short host") << "https://youtu.be/abc" << true;
    QTest::newRow("mobile host") << "https://m.youtube.com/@channel" << true;
    QTest::newRow("host letter case") << "https://WWW.YouTube.com/" << true;
    QTest::newRow("no path") << "https://youtu.be" << true;
    QTest::newRow("http refused") << "http://www.youtube.com/" << false;
    QTest::newRow("other scheme") << "javascript:alert(1)" << false;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    // The name begins with a listed host, so hosts must be compared whole and not by their start.
    QTest::newRow("lookalike host") << "https://youtube.com.evil.example/" << false;
    // It ends in the listed youtube.com, but a host entry does not cover subdomains; www and m
    // have entries of their own.
    QTest::newRow("subdomain not listed") << "https://music.youtube.com/" << false;
    QTest::newRow("privacy page") << "https://policies.google.com/privacy" << true;
    QTest::newRow("privacy page with query") << "https://policies.google.com/privacy?hl=uk" << true;
    QTest::newRow("privacy page with fragment") << "https://policies.google.com/privacy#infocollect"
                                                << true;
    QTest::newRow("other page of the privacy host") << "https://policies.google.com/terms" << false;
    QTest::newRow("below the privacy page") << "https://policies.google.com/privacy/frame"
                                            << false;
    QTest::newRow("privacy page over http") << "http://policies.google.com/privacy" << false;
    QTest::newRow("privacy page on another port") << "https://policies.google.com:8443/privacy"
                                                  << false;
    QTest::newRow("tv live page") << "https://tv.example.org/live" << true;
    QTest::newRow("tv site home") << "https://tv.example.org/" << false;
    QTest::newRow("not an address") << "not a url" << false;
    QTest::newRow("empty") << "" << false;
}

void TestShell::linkAllowList()
{
    QFETCH(QString, address);
    QFETCH(bool, allowed);
    // Hosts come first, full pages second. policies.google.com and tv.example.org appear only
    // among the pages, so /terms on the one and / on the other are refused.
    const LinkAllowList list{{"youtube.com", "www.youtube.com", "youtu.be", "m.youtube.com"},
                             {"https://policies.google.com/privacy", "https://tv.example.org/live"}};
    QCOMPARE(list.allows(address), allowed);
}

void TestShell::openExternalAsksTheHostOnlyWhenAllowed()
{
    // Locals are destroyed in reverse order, so the shell goes before the settings, texts, bridge
    // and bus set up for it.
    EventBus bus;
    FakeHostBridge bridge("main", bus);
    Storage storage(m_db);
    Texts texts(nullptr);
    Settings settings(storage, texts, "en_GB");
    Shell shell(&bridge, settings, texts, LinkAllowList{{"www.youtube.com", "youtu.be"}, {}},
                nullptr);
    // The host is on the list, so the http scheme alone is the ground for refusal.
    QVERIFY(!shell.openExternal("http://www.youtube.com/"));
    QVERIFY(shell.openExternal("https://youtu.be/x"));
    // The bridge's record holds a single address, so the refused one never reached the host.
    QCOMPARE(bridge.openedAddresses, QList<QUrl>{QUrl("https://youtu.be/x")});
    QCOMPARE(shell.homeAddress(), QStringLiteral("https://www.youtube.com/"));
}

void TestShell::lastContentLanguageStays()
{
    // The first argument is the current choice, the second the language to flip. Removing one of
    // two and adding a second are allowed; removing the last is not.
    QVERIFY(Shell::canToggleContentLanguage({"uk", "en"}, "en"));
    QVERIFY(Shell::canToggleContentLanguage({"uk"}, "en"));
    QVERIFY(!Shell::canToggleContentLanguage({"uk"}, "uk"));

    Storage storage(m_db);
    Texts texts(nullptr);
    Settings settings(storage, texts, "en_GB");
    Shell shell(nullptr, settings, texts, {}, nullptr);
    settings.update(QJsonObject{{"contentLanguages", QJsonArray{"en", "uk"}}});
    // The setting lists en before uk but the summary starts with UKR, so its order is not the
    // stored one.
    QCOMPARE(shell.contentLanguagesSummary(), QStringLiteral("UKR · ENG"));
    // Switching en off leaves uk alone. The next call would empty the list, so it returns false
    // and changes nothing.
    QVERIFY(settings.toggleContentLanguage("en"));
    QVERIFY(!settings.toggleContentLanguage("uk"));
    QCOMPARE(settings.contentLanguages(), QStringList{"uk"});
}

// A core application is enough, because keys arrive as plain numbers and no window is created.
QTEST_GUILESS_MAIN(TestShell)
#include "tst_shell.moc"
