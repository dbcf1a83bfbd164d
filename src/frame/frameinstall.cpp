#include "frameinstall.h"

#include "appconfig.h"
#include "iconprovider.h"
#include "globalsearch.h"
#include "keyvaluedatabase.h"
#include "layoutstate.h"
#include "router.h"
#include "settings.h"
#include "shell.h"
#include "shortcuts.h"
#include "storage.h"
#include "storagehealth.h"
#include "systempreferences.h"
#include "textscale.h"
#include "texts.h"
#include "theme.h"
#include "windowsession.h"
#include "windowtitle.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QQuickView>
#include <QTranslator>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace elmiro {

namespace {

// Qt's own texts (the file dialogs' buttons and labels, standard buttons) in the
// interface language; English needs none. One translator for the process.
void applyQtTranslations(const QString& language)
{
    static QTranslator* installed = nullptr;
    static QString current;
    if (language == current)
        return;
    current = language;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    if (language == u"en")
        return;
    auto* translator = new QTranslator;
    if (translator->load(QStringLiteral("qt_") + language,
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
        installed = translator;
    } else {
        delete translator;
    }
}

} // namespace

FrameRuntime::FrameRuntime(const AppConfig& config)
    : m_db(KeyValueDatabase::open(storagePath(config.dataDir)))
    , m_ownedSystem(std::make_unique<SystemPreferences>())
    , m_system(m_ownedSystem.get())
{
}

FrameRuntime::FrameRuntime(std::shared_ptr<KeyValueDatabase> db, SystemPreferences* system)
    : m_db(std::move(db))
    , m_system(system)
{
}

FrameRuntime::~FrameRuntime() = default;

QUrl FrameRuntime::rootComponent()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Elmiro/Frame/qml/Root.qml"));
}

QString FrameRuntime::storagePath(const QString& dataDir)
{
    return dataDir + QStringLiteral("/storage.sqlite3");
}

void FrameRuntime::flush()
{
    if (m_db)
        m_db->flush();
}

void FrameRuntime::applyApplicationDefaults()
{
    QFont font = QGuiApplication::font();
    const QString systemFamily = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    font.setFamilies({QStringLiteral("Segoe UI Variable Text"), QStringLiteral("Segoe UI"),
                      systemFamily, QStringLiteral("sans-serif")});
    font.setPixelSize(14);
    QGuiApplication::setFont(font);

    // The scene graph packs small pictures (the icons, badges, avatars) into one texture
    // that it sizes after the screen: 2048 x 1024 here, 8 MiB allocated and cleared before
    // the first frame, and far more than the icons of a page use. A smaller one holds
    // them; a picture that no longer fits gets a texture of its own.
    for (const char* name : {"QSG_ATLAS_WIDTH", "QSG_ATLAS_HEIGHT"}) {
        if (!qEnvironmentVariableIsSet(name))
            qputenv(name, "512");
    }

    // The C library gives each thread that allocates while another holds the allocator a
    // heap of its own (up to eight per core), and keeps what a heap once held: the
    // scene graph's render threads, the web engine's, the storage writer, the fonts'
    // and the image readers each grew one, over 10 MiB of the process while a video
    // plays. Two heaps serve these threads, which seldom allocate at once. Only the
    // C library's allocator knows the setting; another leaves it alone.
#if defined(__GLIBC__)
    if (!qEnvironmentVariableIsSet("MALLOC_ARENA_MAX"))
        mallopt(M_ARENA_MAX, kHeapsAtMost);
#endif

    // A window asks for its next frame with an update request, which the platform holds
    // back 5 ms to gather more changes. The scene graph gathers them anyway (a frame takes
    // what changed up to its synchronisation, one frame at a time), so the wait only came
    // on top of every frame that answers the viewer or a page's data: a frame at rest
    // went out 5 ms later than it could. Read once, at the first update request.
    if (!qEnvironmentVariableIsSet("QT_QPA_UPDATE_IDLE_TIME"))
        qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
}

void FrameRuntime::giveBackFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void FrameRuntime::prepareFonts()
{
    (void)QFontDatabase::families();
    // The fallbacks are kept per family, style and script (not per size or weight): one
    // text in the interface's font and both scripts of its languages reads them all.
    (void)QFontMetricsF(QGuiApplication::font()).horizontalAdvance(QStringLiteral("Aa \u0411\u0431"));
}

void FrameRuntime::install(WindowSession& session)
{
    auto* storage = session.addService(new Storage(m_db));
    auto* texts = session.addService(new Texts(nullptr));
    auto* settings = session.addService(new Settings(*storage, *texts));
    auto* theme = session.addService(new Theme(*settings, *m_system));
    session.addService(new StorageHealth(storage->database(), *texts, nullptr));
    installShell(session, *storage, *settings, *texts);

    QQmlEngine* engine = session.engine();
    engine->addImageProvider(QStringLiteral("icons"), new IconImageProvider);
    // The engine's interface language follows the texts (Qt.uiLanguage in QML).
    engine->setUiLanguage(texts->language());
    applyQtTranslations(texts->language());
    QObject::connect(texts, &Texts::languageChanged, engine, [engine, texts] {
        engine->setUiLanguage(texts->language());
        applyQtTranslations(texts->language());
    });

    // The window is cleared in the theme's background before anything is drawn.
    // So are the controls Qt draws itself (tooltips, fields), through the palette that the
    // window's items and popups inherit.
    session.withView(theme, [theme](QQuickView& view) {
        const auto paint = [&view, theme] {
            view.setColor(theme->bg());
            applyThemePalette(view.contentItem(), theme->tokens());
        };
        paint();
        QObject::connect(theme, &Theme::changed, &view, paint);
    });
}

void FrameRuntime::installShell(WindowSession& session, Storage& storage, Settings& settings,
                                Texts& texts)
{
    auto* router = session.addService(new Router(Router::locationOf(session.address()), nullptr));
    QObject::connect(router, &Router::locationChanged, &session,
                     [&session, router] { session.setAddress(router->address()); });
    session.addService(new GlobalSearch(*router, nullptr));
    auto* shell = session.addService(new Shell(session.bridge(), settings, texts,
                                               LinkAllowList::fromConfig(AppConfig::current()),
                                               nullptr));

    // The main window is named after its page; the floating window keeps the title it was
    // opened with.
    auto* titles = session.addService(new PageTitles(nullptr));
    if (session.isMain()) {
        session.withView(titles, [titles](QQuickView& view) {
            view.setTitle(titles->windowTitle());
            QObject::connect(titles, &PageTitles::windowTitleChanged, &view,
                             [&view, titles] { view.setTitle(titles->windowTitle()); });
        });
    }

    // The interface's size: the stored one, else the desktop's text scaling where the
    // window system does not apply it to the fonts already. It scales the main window;
    // the floating page measures its window itself (to move it and to store its size) and
    // stays as it is.
    auto* scale = session.addService(new TextScale(
        storage,
        textscale::fromDesktop(m_system->textScaling(),
                               QGuiApplication::platformName() == u"xcb"),
        nullptr));
    TextScale* windowScale = session.isMain() ? scale : nullptr;
    if (windowScale)
        session.withView(scale, [scale](QQuickView& view) { followTextScale(view, *scale); });

    // The collapsed state follows the width the window lays its content out for, from
    // before its first frame.
    auto* layout = session.addService(new LayoutState(storage, nullptr));
    session.withView(layout, [layout, router, shell, windowScale](QQuickView& view) {
        const auto follow = [layout, windowScale, &view] {
            layout->setWindowWidth(view.width() / (windowScale ? windowScale->factor() : 1.0));
        };
        follow();
        QObject::connect(&view, &QWindow::widthChanged, layout, follow);
        if (windowScale)
            QObject::connect(windowScale, &TextScale::percentChanged, &view, follow);
        new ShortcutFilter(view, *router, *shell, windowScale);
    });
}

} // namespace elmiro
