/*
 * Runs the library's stores in real window sessions with the real host bridge. Each test opens its
 * windows through open(), which installs the frame and then the library into a session; all
 * sessions of a test share one FrameRuntime, with its database, and one event bus. The tests
 * compare what QML sees with the session's services, check how much less the floating window is
 * given, and answer the bridge's file dialogs by hand, reading each outcome from the future the
 * bridge returned.
 */
#include "eventbus.h"
#include "followsstore.h"
#include "frameinstall.h"
#include "hostbridge.h"
#include "keyvaluedatabase.h"
#include "librarybackup.h"
#include "libraryinstall.h"
#include "librarystore.h"
#include "playlistorderstore.h"
#include "storage.h"
#include "systempreferences.h"
#include "windowsession.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlExtensionPlugin>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

// Statically linked QML modules have to be named like this; otherwise imports such as
// Elmiro.Library in the test's QML would not be found.
Q_IMPORT_QML_PLUGIN(Elmiro_HostPlugin)
Q_IMPORT_QML_PLUGIN(Elmiro_FramePlugin)
Q_IMPORT_QML_PLUGIN(Elmiro_LibraryPlugin)

using namespace elmiro;

namespace {

// Runs the event loop while waiting, because the answers come from events on this same thread;
// blocking on the future would keep them from arriving. A future still unfinished after 5 s yields
// a failure.
HostResult waitFor(QFuture<HostResult> future)
{
    QDeadlineTimer deadline(5000);
    while (!future.isFinished() && !deadline.hasExpired())
        QTest::qWait(5);
    return future.isFinished() ? future.result() : HostResult::failure("timed out");
}

// The file dialog the bridge opened last, found through the object that waits for it.
QObject* openDialog(HostBridge* bridge)
{
    // Children are kept in the order they were added, so the search runs from the end to meet the
    // latest dialog first. Watchers without a child of their own are passed over, and null means
    // that no dialog is open.
    const QObjectList children = bridge->children();
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        if ((*it)->inherits("elmiro::FileDialogWatcher") && !(*it)->children().isEmpty())
            return (*it)->children().first();
    return nullptr;
}

} // namespace

// The library's stores in real windows: what QML reaches, and the host's file dialogs.
class TestLibraryInstall : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void qmlReachesTheWindowsStores();
    void floatingWindowOnlyReadsTheLibrary();
    void fileDialogsAnswerWithThePathOrNothing();

private:
    WindowSession* open(const QString& label);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<KeyValueDatabase> m_db;
    std::unique_ptr<SystemPreferences> m_system;
    std::unique_ptr<FrameRuntime> m_frame;
    std::unique_ptr<EventBus> m_bus;
    // Owns the sessions. The guarded pointers turn null when a test deletes a window itself, so
    // cleanup() does not delete it twice.
    QList<QPointer<WindowSession>> m_sessions;
};

void TestLibraryInstall::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_db = KeyValueDatabase::open(m_dir->filePath("storage.sqlite3"));
    m_system = std::make_unique<SystemPreferences>(false, false);
    m_frame = std::make_unique<FrameRuntime>(m_db, m_system.get());
    m_bus = std::make_unique<EventBus>();
}

// Takes things down from the users to the used: the windows first, then the bus and the frame they
// were given, then the preferences and the database handed to the frame.
void TestLibraryInstall::cleanup()
{
    for (const QPointer<WindowSession>& session : std::as_const(m_sessions))
        delete session.data();
    m_sessions.clear();
    m_bus.reset();
    m_frame.reset();
    m_system.reset();
    m_db.reset();
}

WindowSession* TestLibraryInstall::open(const QString& label)
{
    auto* session = new WindowSession(label, QUrl("elmiro://app/index.html#/"), *m_bus);
    m_frame->install(*session);
    installLibrary(*session);
    m_sessions << session;
    return session;
}

void TestLibraryInstall::qmlReachesTheWindowsStores()
{
    WindowSession* main = open("main");
    // Created in the window's own engine, so that the singletons resolve to this window's stores.
    QQmlComponent component(main->engine());
    // The test "Follows.count >= 0" is always true. It is there to make the label binding depend
    // on count: the result of a button() call announces no changes, so without it the label would
    // not be worked out again after a follow.
    component.setData(R"(import QtQml
import Elmiro.Library
QtObject {
    property var library: Library
    property var follows: Follows
    property var order: PlaylistOrder
    property var backup: LibraryBackup
    property int saved: Library.savedCount
    property string label: Follows.count >= 0 ? Follows.button("person", "p").label : ""
})",
                      QUrl());
    std::unique_ptr<QObject> root(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));
    // Compares addresses: QML must get the very object that C++ code gets from the session, not a
    // second store.
    QCOMPARE(root->property("library").value<QObject*>(), main->service<LibraryStore>());
    QCOMPARE(root->property("follows").value<QObject*>(), main->service<FollowsStore>());
    QCOMPARE(root->property("order").value<QObject*>(), main->service<PlaylistOrderStore>());
    QCOMPARE(root->property("backup").value<QObject*>(), main->service<LibraryBackup>());

    // Bindings follow the stores.
    QCOMPARE(root->property("saved"), 0);
    main->service<LibraryStore>()->toggleSaved("v1");
    QCOMPARE(root->property("saved"), 1);
    // No language is set in this test, so the label is compared with its earlier self and not with
    // fixed words.
    const QString before = root->property("label").toString();
    main->service<FollowsStore>()->toggleFollow("person", "p", "P");
    QVERIFY(root->property("label").toString() != before);
}

void TestLibraryInstall::floatingWindowOnlyReadsTheLibrary()
{
    WindowSession* main = open("main");
    // Saved before the floating window exists, so that window's store has to find the entry by
    // itself and cannot have learned of it from a later notification.
    main->service<LibraryStore>()->toggleSaved("v1");
    WindowSession* floating = open("float");
    auto* library = floating->service<LibraryStore>();
    QVERIFY(library && library->isReadOnly());
    QVERIFY(library->isSaved("v1"));
    QVERIFY(floating->service<PlaylistOrderStore>());
    QVERIFY(!floating->service<FollowsStore>());
    QVERIFY(!floating->service<LibraryBackup>());
}

void TestLibraryInstall::fileDialogsAnswerWithThePathOrNothing()
{
    WindowSession* main = open("main");
    main->view()->show();
    QVERIFY(QTest::qWaitForWindowExposed(main->view()));
    const QString chosen = m_dir->filePath("elmiro-library-2026-11-24.json");

    // The future stays open until the dialog is answered, but the dialog itself exists as soon as
    // the call returns, so it can be looked up without running the event loop.
    QFuture<HostResult> saved =
        main->bridge()->saveFileDialog("elmiro-library-2026-11-24.json", "Save");
    QObject* dialog = openDialog(main->bridge());
    QVERIFY(dialog);
    QCOMPARE(dialog->property("nameFilters").toStringList(), QStringList{"JSON (*.json)"});
    QCOMPARE(dialog->property("title").toString(), "Save");
    QCOMPARE(dialog->property("selectedFile").toUrl().fileName(), "elmiro-library-2026-11-24.json");
    QVERIFY(dialog->property("visible").toBool());
    // Accepted as offered: the default name in the folder the dialog opened in.
    QMetaObject::invokeMethod(dialog, "accept");
    HostResult result = waitFor(saved);
    QVERIFY2(result.isOk(), qPrintable(result.error));
    // The folder depends on where the dialog opened, so only an absolute path and the offered name
    // are required. The write that follows goes to the temporary directory instead.
    QVERIFY(QFileInfo(result.value.toString()).isAbsolute());
    QCOMPARE(QFileInfo(result.value.toString()).fileName(), "elmiro-library-2026-11-24.json");
    QVERIFY(waitFor(main->bridge()->writeTextFile(chosen, "{}")).isOk());

    QFuture<HostResult> opened = main->bridge()->openFileDialog("Open");
    dialog = openDialog(main->bridge());
    QVERIFY(dialog);
    QVERIFY(dialog->property("visible").toBool());
    QMetaObject::invokeMethod(dialog, "reject");
    result = waitFor(opened);
    // Cancelling is a success with a null value, which callers must keep apart from a failure.
    QVERIFY(result.isOk());
    QVERIFY(result.value.isNull()); // cancelled

    // A window that goes while its dialog is open answers "nothing chosen".
    opened = main->bridge()->openFileDialog("Open");
    QVERIFY(openDialog(main->bridge()));
    // The future is held here and outlives the bridge, so it can still be read after the window
    // has gone.
    delete main;
    QVERIFY(waitFor(opened).value.isNull());

    // The floating window may not open file dialogs.
    WindowSession* floating = open("float");
    // A refusal is a failure, unlike the empty success of a cancelled dialog, and no dialog is
    // created for it.
    QVERIFY(!waitFor(floating->bridge()->saveFileDialog("x.json", "Save")).isOk());
    QVERIFY(!waitFor(floating->bridge()->openFileDialog("Open")).isOk());
    QVERIFY(!openDialog(floating->bridge()));
}

// Windows and dialogs need a GUI application, so the variant without one would not do here.
QTEST_MAIN(TestLibraryInstall)
#include "tst_libraryinstall.moc"
