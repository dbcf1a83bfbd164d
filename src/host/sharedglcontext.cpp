#include "sharedglcontext.h"

#include <QCoreApplication>
#include <QOpenGLContext>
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

} // namespace

void startSharedGlContext(std::function<void()> first)
{
    if (maker || qt_gl_global_share_context())
        return;
    maker = new Maker;
    QThread* appThread = QCoreApplication::instance()->thread();
    // The worker writes only to its own maker: the waiting side lets go of the global first.
    maker->worker = std::thread([made = maker, appThread, first = std::move(first)] {
        if (first)
            first();
        auto* context = new QOpenGLContext;
        // Like QGuiApplication's own: kept even when the driver refuses it, so that what
        // fails, fails as it would there.
        context->create();
        // Answered once per process (see the header), with the driver now loaded.
        (void)QOpenGLContext::supportsThreadedOpenGL();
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
