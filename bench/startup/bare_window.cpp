// The floor the application's start is measured against: a bare Qt Quick window of the
// application's size with one rectangle and one text, which quits on its first frame.
// Built twice: bench_bare_window links Qt Quick alone; bench_bare_window_web also links
// the web engine and initialises it first, as an application that embeds it at start does.
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>

#include <atomic>
#include <cstdio>
#include <ctime>
#ifdef BARE_WITH_WEBENGINE
#include <QtWebEngineQuick>
#endif

int main(int argc, char* argv[])
{
#ifdef BARE_WITH_WEBENGINE
    QtWebEngineQuick::initialize();
#endif
    QGuiApplication app(argc, argv);
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    QQmlComponent component(view.engine());
    component.setData(R"(
        import QtQuick
        Rectangle {
            color: "#f6f5f2"
            Text { anchors.centerIn: parent; text: "Elmiro"; font.pixelSize: 26 }
        })", QUrl());
    auto* root = qobject_cast<QQuickItem*>(component.create());
    if (!root)
        return 1;
    view.setContent(QUrl(), &component, root);
    view.resize(1240, 800);
    // As the application in its benchmark mode: says on standard output when the first
    // frame was swapped (wall clock, nanoseconds since the epoch), then leaves.
    std::atomic<qint64> swappedAt{0};
    QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&] {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        qint64 none = 0;
        swappedAt.compare_exchange_strong(none, qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec);
    }, Qt::DirectConnection);
    QObject::connect(&view, &QQuickWindow::frameSwapped, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    view.show();
    const int code = app.exec();
    std::printf("ready-frame-at %lld\n", static_cast<long long>(swappedAt.load()));
    return code;
}
