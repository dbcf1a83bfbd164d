#include "sharedglcontext.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QOpenGLContext>
#include <QPluginLoader>
#include <QThread>

#include <memory>
#include <thread>

QT_BEGIN_NAMESPACE
// Qt's own hook for the context that QGuiApplication makes under AA_ShareOpenGLContexts;
// the scene graph and the web engine read it from there.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
QT_END_NAMESPACE

namespace elmiro {

namespace {

struct Maker {
    std::thread worker;
    QOpenGLContext* context = nullptr; // written by the worker, read after the join
};

Maker* maker = nullptr;

void deleteContext()
{
    // After the web engine's own clean-up, which registers later and runs earlier.
    awaitSharedGlContext();
    delete qt_gl_global_share_context();
    qt_gl_set_global_share_context(nullptr);
}

// Loads the plugin named in the module's qmldir from Qt's QML directory, where the
// engine finds Qt's own modules. The engine's own load later finds it loaded (the plugin
// store is keyed by the file's canonical path) and does not load it again. A module
// that is not there is skipped: the engine then reports it, as it always would.
void loadQmlPlugin(const QString& uri)
{
    const QString dir = QLibraryInfo::path(QLibraryInfo::QmlImportsPath) + u'/'
        + QString(uri).replace(u'.', u'/');
    QFile qmldir(dir + QStringLiteral("/qmldir"));
    if (!qmldir.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    while (!qmldir.atEnd()) {
        const QList<QByteArray> words = qmldir.readLine().simplified().split(' ');
        const qsizetype at = words.indexOf("plugin");
        if (at >= 0 && at + 1 < words.size() && (at == 0 || words.first() == "optional")) {
            // Kept loaded, as the engine keeps it; the loader object itself may go.
            QPluginLoader(dir + u'/' + QString::fromUtf8(words.at(at + 1))).load();
            return;
        }
    }
}

} // namespace

void startSharedGlContext(const QStringList& qmlModules)
{
    if (maker || qt_gl_global_share_context())
        return;
    maker = new Maker;
    QThread* appThread = QCoreApplication::instance()->thread();
    // The worker writes only to its own maker: the waiting side lets go of the global first.
    maker->worker = std::thread([made = maker, appThread, qmlModules] {
        for (const QString& uri : qmlModules)
            loadQmlPlugin(uri);
        auto* context = new QOpenGLContext;
        // Like QGuiApplication's own: kept even when the driver refuses it, so that what
        // fails, fails as it would there.
        context->create();
        context->moveToThread(appThread);
        made->context = context;
    });
    qAddPostRoutine(deleteContext);
}

void awaitSharedGlContext()
{
    if (!maker)
        return;
    std::unique_ptr<Maker> done(maker);
    maker = nullptr;
    done->worker.join();
    qt_gl_set_global_share_context(done->context);
}

} // namespace elmiro
