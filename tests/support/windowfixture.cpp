#include "windowfixture.h"

#include "appinstall.h"
#include "browseinstall.h"
#include "catalogueinstall.h"
#include "libraryinstall.h"
#include "storage.h"

#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QTest>
#include <QtQuickTest/quicktest.h>

// The plugins are linked statically, and without these imports the engine would not find their
// modules. The macro has to stand outside any namespace.
Q_IMPORT_QML_PLUGIN(Elmiro_HostPlugin)
Q_IMPORT_QML_PLUGIN(Elmiro_FramePlugin)
Q_IMPORT_QML_PLUGIN(Elmiro_CataloguePlugin)
Q_IMPORT_QML_PLUGIN(Elmiro_LibraryPlugin)
Q_IMPORT_QML_PLUGIN(Elmiro_BrowsePlugin)
Q_IMPORT_QML_PLUGIN(Elmiro_AppPlugin)

namespace elmiro {

namespace {
// Goes depth first and adds a child before its own descendants, so the result has the order in
// which findItem searches. The starting item itself is not considered.
void collect(QQuickItem* parent, const QString& name, QList<QQuickItem*>& out)
{
    for (QQuickItem* child : parent->childItems()) {
        if (child->objectName() == name)
            out << child;
        collect(child, name, out);
    }
}

// A loader still building its item (status Loader.Loading).
bool anyLoading(const QQuickItem* parent)
{
    for (const QQuickItem* child : parent->childItems()) {
        if (child->inherits("QQuickLoader") && child->property("status").toInt() == 2)
            return true;
        if (anyLoading(child))
            return true;
    }
    return false;
}
} // namespace

// Stops at the first match, shown or not; the fixture's item() prefers one that is shown.
QQuickItem* findItem(QQuickItem* parent, const QString& name)
{
    for (QQuickItem* child : parent->childItems()) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem* found = findItem(child, name))
            return found;
    }
    return nullptr;
}

QList<QQuickItem*> findItems(QQuickItem* parent, const QString& name)
{
    QList<QQuickItem*> out;
    collect(parent, name, out);
    return out;
}

// For null the loop doesn't run and the last line gives false. Position is not checked, so an item
// scrolled out of view still counts as shown.
bool isShown(const QQuickItem* item)
{
    for (const QQuickItem* i = item; i; i = i->parentItem())
        if (!i->isVisible())
            return false;
    return item && item->width() > 0;
}

WindowFixture::WindowFixture() = default;

WindowFixture::WindowFixture(Options options)
    : m_options(std::move(options))
{}

// A second tearDown does no harm, as resetting an empty pointer does nothing, so a test may also
// call it itself.
WindowFixture::~WindowFixture()
{
    tearDown();
}

// The order follows the dependencies: the database needs the directory, and the frame takes the
// database and a plain pointer to the system preferences.
void WindowFixture::setUp()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_db = KeyValueDatabase::open(m_dir->filePath("storage.sqlite3"));
    m_system = std::make_unique<SystemPreferences>(false, false);
    m_frame = std::make_unique<FrameRuntime>(m_db, m_system.get());
    m_bus = std::make_unique<EventBus>();
}

// Takes things down in reverse. The host goes first because its windows use the bus and the frame;
// m_main points to a session of the host and is cleared with it. The frame goes before the
// preferences it points to.
void WindowFixture::tearDown()
{
    m_host.reset();
    m_main = nullptr;
    m_bus.reset();
    m_frame.reset();
    m_system.reset();
    m_db.reset();
}

// Needs the database from setUp and must run before the window is created, which then finds the
// consent in storage.
void WindowFixture::consent()
{
    Storage(m_db).writeRaw("sv.consent.v1", R"({"version":"2026-11-25","acceptedAt":1})");
}

WindowSession* WindowFixture::createMain(QString* error)
{
    // A component QML will not make leaves nothing but this warning, and a part missing
    // from the window (Qt 6.4 makes no bound component in a Loader).
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Cannot instantiate bound component")));
    // A size that depends on itself is laid out again and again, and may settle anywhere.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Binding loop detected")));
    m_host = std::make_unique<WindowHost>(*m_bus, FrameRuntime::rootComponent(),
                                          [this](WindowSession& s) {
                                              m_frame->install(s);
                                              if (m_options.catalogue)
                                                  m_options.catalogue(s);
                                              else
                                                  installCatalogue(s);
                                              installLibrary(s);
                                              installBrowse(s);
                                              if (m_options.player)
                                                  m_options.player(s);
                                              installApp(s);
                                          });
    m_main = m_host->createMainWindow(error);
    return m_main;
}

// A failed check returns from start only, not from the calling test, which goes on unless it asks
// QTest::currentTestFailed().
void WindowFixture::start()
{
    QString error;
    QVERIFY2(createMain(&error), qPrintable(error));
    QVERIFY(QTest::qWaitForWindowExposed(m_main->view()));
    // Settled: the first frame is on screen and what is built after it is complete.
    QTRY_VERIFY(m_main->isShown());
    QTRY_VERIFY(!anyLoading(m_main->view()->contentItem()));
}

QList<QQuickItem*> WindowFixture::items(const QString& name) const
{
    // The content item holds the root and the overlay of open menus.
    return findItems(m_main->view()->contentItem(), name);
}

// With two items of one name, the first on a hidden page, the second is returned. If none is shown
// the first comes back, and value(0) gives null for an empty list.
QQuickItem* WindowFixture::item(const QString& name) const
{
    const QList<QQuickItem*> found = items(name);
    for (QQuickItem* i : found)
        if (isShown(i))
            return i;
    return found.value(0);
}

bool WindowFixture::shown(const QString& name) const
{
    return isShown(item(name));
}

// An empty string can mean a missing item, an item without a text property or an empty text.
QString WindowFixture::text(const QString& name) const
{
    QQuickItem* found = item(name);
    return found ? found->property("text").toString() : QString();
}

void WindowFixture::click(QQuickItem* target)
{
    QVERIFY(target);
    // Bring it into the visible part of the page first. The page may still grow as its
    // parts load, so look again after a moment.
    if (scrollIntoView(target)) {
        QTest::qWait(20);
        scrollIntoView(target);
    }
    // Where it is drawn: the positioners, layouts and popups above it place it when the
    // window polishes, which a menu opened a moment ago may not have done yet (a click at
    // the old place chose another item of the sort menu).
    for (QQuickItem* placing = target; placing; placing = placing->parentItem())
        QVERIFY(QQuickTest::qWaitForPolish(placing)); // at once when none is pending
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(m_main->view(), Qt::LeftButton, {}, centre.toPoint());
}

// True means that the target sits in the page, even if no scrolling was needed. An item outside
// it, such as one in an open menu, gives false and is clicked where it is.
bool WindowFixture::scrollIntoView(QQuickItem* target) const
{
    QQuickItem* scroller = item("appScroller");
    auto* content = scroller ? scroller->property("contentItem").value<QQuickItem*>() : nullptr;
    if (!content || !content->isAncestorOf(target))
        return false;
    const QPointF inContent = target->mapToItem(content, QPointF(0, 0));
    const double top = scroller->property("contentY").toDouble();
    // With contentY 0 and a height of 600, a target at 900 that is 40 high ends at 940, so
    // contentY becomes 780 and the target sits 120 below the top, clear of the 60 kept free there.
    // Near the start of the page, max keeps contentY from going negative.
    if (inContent.y() < top + 60 || inContent.y() + target->height() > top + scroller->height())
        scroller->setProperty("contentY", std::max(0.0, inContent.y() - 120));
    return true;
}

int WindowFixture::plainTextsShowing(const QString& text) const
{
    int count = 0;
    QList<QQuickItem*> pending{m_main->view()->contentItem()};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeLast();
        pending << item->childItems();
        const bool isText = item->inherits("QQuickText") || item->inherits("QQuickTextEdit");
        if (!isText || !item->property("text").toString().contains(text))
            continue;
        // Text.PlainText and TextEdit.PlainText are both 0.
        if (item->property("textFormat").toInt() != 0) {
            qWarning() << "shown as markup:" << item << item->property("text").toString();
            return -1;
        }
        ++count;
    }
    return count;
}

void WindowFixture::resize(const QSize& size)
{
    QQuickView* view = m_main->view();
    view->resize(size);
    QTRY_COMPARE(view->rootObject()->size(), QSizeF(size));
    QVERIFY(QQuickTest::qWaitForPolish(view));
}

// Keys go to whatever has the focus, so focus the field first. A character outside Latin-1, for
// which toLatin1 gives 0, is typed as a space.
void WindowFixture::type(const QString& text)
{
    for (const QChar c : text)
        QTest::keyClick(m_main->view(), c.toLatin1() ? c.toLatin1() : ' ');
}

} // namespace elmiro
