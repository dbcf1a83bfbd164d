#include "eventbus.h"
#include "frameinstall.h"
#include "keyvaluedatabase.h"
#include "settings.h"
#include "storage.h"
#include "systempreferences.h"
#include "texts.h"
#include "theme.h"
#include "windowhost.h"
#include "windowsession.h"

#include <QProcess>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

Q_IMPORT_QML_PLUGIN(Elmiro_HostPlugin)
Q_IMPORT_QML_PLUGIN(Elmiro_FramePlugin)

using namespace elmiro;

// The real windows with the real frame, driven in-process.
class TestApp : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void mainWindowShowsTheStartPage();
    void languageAndThemeChangeAtOnce();
    void garbageSettingsStartWithDefaults();
    void floatingWindowKeepsItsStartSnapshot();
    void processStartsWithAnUnusableDataDirectory();

private:
    void start();
    QString text(const char* objectName) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<KeyValueDatabase> m_db;
    std::unique_ptr<SystemPreferences> m_system;
    std::unique_ptr<FrameRuntime> m_frame;
    std::unique_ptr<EventBus> m_bus;
    std::unique_ptr<WindowHost> m_host;
    WindowSession* m_main = nullptr;
};

void TestApp::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_db = KeyValueDatabase::open(m_dir->filePath("storage.sqlite3"));
    m_system = std::make_unique<SystemPreferences>(false, false);
    m_frame = std::make_unique<FrameRuntime>(m_db, m_system.get());
    m_bus = std::make_unique<EventBus>();
}

void TestApp::cleanup()
{
    m_host.reset();
    m_bus.reset();
    m_frame.reset();
    m_system.reset();
    m_db.reset();
}

void TestApp::start()
{
    m_host = std::make_unique<WindowHost>(*m_bus, FrameRuntime::rootComponent(),
                                          [this](WindowSession& s) { m_frame->install(s); });
    QString error;
    m_main = m_host->createMainWindow(&error);
    QVERIFY2(m_main, qPrintable(error));
    QVERIFY(QTest::qWaitForWindowExposed(m_main->view()));
}

QString TestApp::text(const char* objectName) const
{
    auto* item = m_main->view()->rootObject()->findChild<QQuickItem*>(objectName);
    return item ? item->property("text").toString() : QString();
}

void TestApp::mainWindowShowsTheStartPage()
{
    start();
    QQuickView* view = m_main->view();
    QCOMPARE(view->title(), QStringLiteral("Elmiro"));
    QCOMPARE(view->size(), QSize(1240, 800));
    QCOMPARE(view->minimumSize(), QSize(720, 520));
    QCOMPARE(view->rootObject()->size(), QSizeF(1240, 800));
    QVERIFY(m_main->pageReady());
    QCOMPARE(text("brandName"), QStringLiteral("Elmiro"));
    auto* texts = m_main->service<Texts>();
    QCOMPARE(text("tagline"), texts->translate("app.tagline"));
    QCOMPARE(view->color(), m_main->service<Theme>()->bg());
    // What the viewer sees: the window is cleared in the theme's background.
    const QImage frame = view->grabWindow();
    QCOMPARE(frame.pixelColor(5, 5), ThemeTokens::light().bg);
}

void TestApp::languageAndThemeChangeAtOnce()
{
    start();
    auto* settings = m_main->service<Settings>();
    settings->setUiLanguage("uk");
    QCOMPARE(text("tagline"), QStringLiteral("Сельвантські медіа"));
    settings->setUiLanguage("en");
    QCOMPARE(text("tagline"), QStringLiteral("Selvant media"));
    QCOMPARE(text("demoBadge"), m_main->service<Texts>()->translate("app.demoBadge"));

    settings->setTheme("dark");
    QCOMPARE(m_main->view()->color(), ThemeTokens::dark().bg);
    QCOMPARE(m_main->view()->rootObject()->property("color").value<QColor>(),
             ThemeTokens::dark().bg);
    QTRY_COMPARE(m_main->view()->grabWindow().pixelColor(5, 5), ThemeTokens::dark().bg);
}

void TestApp::garbageSettingsStartWithDefaults()
{
    Storage(m_db).writeRaw("sv.settings.v1", "[\"dark\"");
    start();
    auto* settings = m_main->service<Settings>();
    QCOMPARE(settings->settings(), SettingsRecord::defaults(detectSystemLanguage()));
    QCOMPARE(m_main->service<Theme>()->name(), QStringLiteral("light"));
}

void TestApp::floatingWindowKeepsItsStartSnapshot()
{
    Storage(m_db).writeRaw("sv.settings.v1", R"({"theme":"light","uiLanguage":"ru"})");
    start();
    QJsonObject args{{"label", "float"},   {"url", "index.html#/float?v=x"},
                     {"title", "Elmiro"},  {"width", 480},
                     {"height", 300},      {"minWidth", 320},
                     {"minHeight", 200},   {"focus", false}};
    QVERIFY(m_host->openFloatWindowNow(args).isOk());
    WindowSession* floating = m_host->window("float");
    QVERIFY(floating);
    QCOMPARE(floating->service<Texts>()->language(), QStringLiteral("ru"));

    m_main->service<Settings>()->update(QJsonObject{{"theme", "dark"}, {"uiLanguage", "en"}});
    QCOMPARE(floating->service<Settings>()->theme(), QStringLiteral("light"));
    QCOMPARE(floating->service<Texts>()->language(), QStringLiteral("ru"));
    QCOMPARE(floating->view()->color(), ThemeTokens::light().bg);
}

void TestApp::processStartsWithAnUnusableDataDirectory()
{
    // The data directory's parent is a regular file: nothing can be stored, the
    // application still starts and reaches its first ready frame.
    QFile blocker(m_dir->filePath("file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ELMIRO_DATA_DIR", m_dir->filePath("file/data"));
    env.insert("ELMIRO_QUIT_WHEN_READY", "1");
    app.setProcessEnvironment(env);
    app.start(QStringLiteral(ELMIRO_BINARY), {});
    QVERIFY(app.waitForFinished(30000));
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 0);
}

QTEST_MAIN(TestApp)
#include "tst_app.moc"
