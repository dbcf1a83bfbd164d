#pragma once

#include "appconfig.h"
#include "eventbus.h"
#include "frameinstall.h"
#include "keyvaluedatabase.h"
#include "systempreferences.h"
#include "windowhost.h"
#include "windowsession.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class QQuickItem;

namespace elmiro {

// Items by objectName, searched through the visual children: items made by repeaters
// and loaders are not always object children.
QQuickItem* findItem(QQuickItem* parent, const QString& name);
QList<QQuickItem*> findItems(QQuickItem* parent, const QString& name);
// The item and every item above it visible, with a width.
bool isShown(const QQuickItem* item);

// The windows made while it lives talk to `apiUrl` (empty: the demo catalogue).
class ServiceConfig {
public:
    explicit ServiceConfig(const QString& apiUrl) : m_saved(AppConfig::current())
    {
        AppConfig config = m_saved;
        config.apiUrl = apiUrl;
        AppConfig::setCurrent(config);
    }
    ~ServiceConfig() { AppConfig::setCurrent(m_saved); }

private:
    AppConfig m_saved;
};

// The application's real windows over a fresh data directory, driven in-process: the
// storage, the frame's process-wide part, a bus, the window host and its main window.
// A test class derives from it; set up per test or per test case, tear down after.
class WindowFixture {
public:
    struct Options {
        // Stands in for installCatalogue, e.g. with a fake client.
        WindowHost::SessionSetup catalogue = {};
        // Installed after browsing and before the app: the player, for the tests that
        // play; the others need no web engine.
        WindowHost::SessionSetup player = {};
    };

    WindowFixture();
    explicit WindowFixture(Options options);
    ~WindowFixture();

    // A new data directory, storage and frame; no window yet.
    void setUp();
    // Closes the windows and drops everything setUp made.
    void tearDown();
    // Stores the consent of the current legal text, so the app opens past the consent screen.
    void consent();
    // The window host and its main window; null with the reason in error.
    WindowSession* createMain(QString* error = nullptr);
    // createMain as a test step: fails the test unless the main window shows and settles.
    void start();
    std::shared_ptr<KeyValueDatabase> db() const { return m_db; }

    // In the main window: of several items with the name, the first one shown, else the first.
    QQuickItem* item(const QString& name) const;
    QList<QQuickItem*> items(const QString& name) const;
    bool shown(const QString& name) const;
    QString text(const QString& name) const;
    // Scrolls the target into the page's view if it sits in the page, then clicks its centre.
    void click(QQuickItem* target);
    void click(const QString& name) { click(item(name)); }
    void type(const QString& text);
    // Resizes the main window and waits until its content has the size and is laid out
    // for it: the layouts place their items when the window next polishes.
    void resize(const QSize& size);
    // Scrolls the page so the target shows below the top bar; false when it is not in the page.
    bool scrollIntoView(QQuickItem* target) const;
    // How many text items of the main window (page and open popups) show `text` within
    // theirs; -1, with a warning naming it, when one of them reads it as markup.
    int plainTextsShowing(const QString& text) const;

protected:
    Options m_options;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<KeyValueDatabase> m_db;
    std::unique_ptr<SystemPreferences> m_system;
    std::unique_ptr<FrameRuntime> m_frame;
    std::unique_ptr<EventBus> m_bus;
    std::unique_ptr<WindowHost> m_host;
    WindowSession* m_main = nullptr;
};

} // namespace elmiro
