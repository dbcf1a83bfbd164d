#include "settings.h"
#include "shell.h"
#include "storage.h"
#include "texts.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace elmiro;

// The keyboard's focus and the page's scroll area: what Tab reaches is brought into view,
// what a click or the program focuses is left where it is.
class TestFocusScroll : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void tabBringsTheFocusIntoView_data();
    void tabBringsTheFocusIntoView();
    void tabAlongALineScrollsItSideways();
    void focusOutsideTheScrollAreaLeavesIt();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Storage> m_storage;
    std::unique_ptr<Texts> m_texts;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<Shell> m_shell;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem* m_root = nullptr;

    // By the item tree: a view's delegates have no object parent.
    static QQuickItem* find(QQuickItem* in, const QString& name)
    {
        for (QQuickItem* child : in->childItems()) {
            if (child->objectName() == name)
                return child;
            if (QQuickItem* found = find(child, name))
                return found;
        }
        return nullptr;
    }
    QQuickItem* item(const char* name) const { return find(m_root, QLatin1StringView(name)); }
};

void TestFocusScroll::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_storage = std::make_unique<Storage>(KeyValueDatabase::open(m_dir->filePath("s.sqlite3")));
    m_texts = std::make_unique<Texts>(nullptr);
    m_settings = std::make_unique<Settings>(*m_storage, *m_texts, "en_GB");
    m_shell = std::make_unique<Shell>(nullptr, *m_settings, *m_texts, LinkAllowList{}, nullptr);
    m_engine = std::make_unique<QQmlEngine>();
    // A 300 px scroll area over 1000 px of content, a 52 px band at its top covered; a
    // button (a control, with a focus reason) and a plain item that takes focus by Tab.
    QQmlComponent component(m_engine.get());
    component.setData(R"(
        import QtQuick
        import QtQuick.Controls.Basic
        Item {
            width: 400; height: 300
            Flickable {
                objectName: "scroller"
                anchors.fill: parent
                contentHeight: 1000
                Item { objectName: "near"; y: 100; width: 50; height: 40; activeFocusOnTab: true }
                Button { objectName: "farButton"; y: 800; width: 50; height: 40; focusPolicy: Qt.StrongFocus }
                Item { objectName: "farItem"; y: 900; width: 50; height: 40; activeFocusOnTab: true }
                // A line of 100 px cards, 20 apart, that scrolls only sideways.
                ListView {
                    objectName: "line"
                    y: 150; width: 250; height: 40
                    orientation: ListView.Horizontal
                    interactive: false
                    spacing: 20
                    rightMargin: 8
                    model: 6
                    cacheBuffer: 1000
                    delegate: Button {
                        objectName: "card" + index
                        width: 100; height: 40; focusPolicy: Qt.StrongFocus
                    }
                }
            }
            Item { objectName: "outside"; width: 10; height: 10; activeFocusOnTab: true }
        })",
                      QUrl());
    m_root = qobject_cast<QQuickItem*>(component.create());
    QVERIFY2(m_root, qPrintable(component.errorString()));
    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(400, 300);
    m_root->setParentItem(m_window->contentItem());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->requestActivate();
    QTRY_VERIFY(m_window->isActive());
    m_shell->scrollWith(item("scroller"), 52);
}

void TestFocusScroll::cleanup()
{
    m_shell.reset();
    delete m_root;
    m_root = nullptr;
    m_window.reset();
    m_engine.reset();
}

void TestFocusScroll::tabBringsTheFocusIntoView_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("reason");
    QTest::addColumn<double>("scrolledTo"); // -1: no scroll asked
    // Its end at the view's end: 840 - 300.
    QTest::newRow("tab to a control below") << "farButton" << int(Qt::TabFocusReason) << 540.0;
    QTest::newRow("back-tab to a control below")
        << "farButton" << int(Qt::BacktabFocusReason) << 540.0;
    QTest::newRow("tab to a plain item below") << "farItem" << int(Qt::TabFocusReason) << 640.0;
    QTest::newRow("a click does not scroll") << "farButton" << int(Qt::MouseFocusReason) << -1.0;
    QTest::newRow("the program's focus does not scroll")
        << "farButton" << int(Qt::OtherFocusReason) << -1.0;
    QTest::newRow("already in view") << "near" << int(Qt::TabFocusReason) << -1.0;
}

void TestFocusScroll::tabBringsTheFocusIntoView()
{
    QFETCH(QString, target);
    QFETCH(int, reason);
    QFETCH(double, scrolledTo);
    QSignalSpy requested(m_shell.get(), &Shell::scrollRequested);
    QQuickItem* focus = find(m_root, target);
    focus->forceActiveFocus(Qt::FocusReason(reason));
    QCOMPARE(m_window->activeFocusItem(), focus);
    if (scrolledTo < 0) {
        QCOMPARE(requested.count(), 0);
    } else {
        QCOMPARE(requested.count(), 1);
        QCOMPARE(requested.first().first().toDouble(), scrolledTo);
    }
}

void TestFocusScroll::tabAlongALineScrollsItSideways()
{
    auto* line = item("line");
    QTRY_VERIFY(item("card4"));
    QSignalSpy requested(m_shell.get(), &Shell::scrollRequested);
    // The fourth card (360 to 460) ends at the view's end; the page stays.
    item("card3")->forceActiveFocus(Qt::TabFocusReason);
    QCOMPARE(line->property("contentX").toDouble(), 460.0 - 250.0);
    QCOMPARE(requested.count(), 0);
    // Back to the first: its start at the view's start.
    item("card0")->forceActiveFocus(Qt::BacktabFocusReason);
    QCOMPARE(line->property("contentX").toDouble(), 0.0);
    // A click leaves the line where it is.
    item("card4")->forceActiveFocus(Qt::MouseFocusReason);
    QCOMPARE(line->property("contentX").toDouble(), 0.0);
}

void TestFocusScroll::focusOutsideTheScrollAreaLeavesIt()
{
    QSignalSpy requested(m_shell.get(), &Shell::scrollRequested);
    item("outside")->forceActiveFocus(Qt::TabFocusReason);
    // Once the scroll area is gone, focus changes touch nothing.
    m_shell->scrollWith(nullptr, 0);
    item("farButton")->forceActiveFocus(Qt::TabFocusReason);
    QCOMPARE(requested.count(), 0);
}

QTEST_MAIN(TestFocusScroll)
#include "tst_focusscroll.moc"
