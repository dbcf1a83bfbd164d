// The floor for the player's memory: a bare Qt Quick window with one web view that plays
// the stand-in player page, at the size the application's player had. Prints the memory
// of its process tree once the video has played for the given span, and of the window
// before it had a page, then leaves.
//   bench_first_video_floor <page address> <width> <height> <settle ms>
#include "first_video_memory.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>
#include <QtWebEngineQuick>

#include <cstdio>

int main(int argc, char* argv[])
{
    QtWebEngineQuick::initialize();
    QGuiApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s <page> <width> <height> <settle ms>\n", argv[0]);
        return 2;
    }
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    QQmlComponent component(view.engine());
    component.setData(R"qml(
        import QtQuick
        import QtWebEngine
        Rectangle {
            color: "#f6f5f2"
            property alias page: web.url
            property real played: 0
            function measure() {
                web.runJavaScript("document.getElementById('v').currentTime",
                                  function (t) { played = t })
            }
            WebEngineView {
                id: web
                objectName: "web"
                settings.playbackRequiresUserGesture: false
                onLoadingChanged: function (info) {
                    if (info.status === WebEngineView.LoadSucceededStatus)
                        runJavaScript("document.getElementById('v').play()")
                }
            }
        })qml", QUrl());
    auto* root = qobject_cast<QQuickItem*>(component.create());
    if (!root) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    view.setContent(QUrl(), &component, root);
    auto* web = root->findChild<QQuickItem*>(QStringLiteral("web"));
    web->setSize(QSizeF(QString::fromLatin1(argv[2]).toDouble(),
                        QString::fromLatin1(argv[3]).toDouble()));
    view.resize(1240, 800);
    view.show();
    // The window alone first, its first frame drawn, the engine set up and no page yet.
    firstvideo::TreeMemory before;
    bool drawn = false;
    QObject::connect(&view, &QQuickWindow::frameSwapped, &app, [&] { drawn = true; },
                     Qt::QueuedConnection);
    while (!drawn)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QTimer::singleShot(500, &app, &QCoreApplication::quit);
    app.exec();
    before = firstvideo::treeMemory();
    root->setProperty("page", QUrl(QString::fromLatin1(argv[1])));
    const int settle = QString::fromLatin1(argv[4]).toInt();
    QTimer::singleShot(settle - 500, root, [root] { QMetaObject::invokeMethod(root, "measure"); });
    QTimer::singleShot(settle, &app, [&] {
        const firstvideo::TreeMemory m = firstvideo::treeMemory();
        // The seconds the page's video had played, to tell that it played.
        std::printf("floor-playing own %lld tree %lld processes %d played %.1f before-own %lld\n",
                    static_cast<long long>(m.ownKib), static_cast<long long>(m.treeKib),
                    m.processes, root->property("played").toDouble(),
                    static_cast<long long>(before.ownKib));
        std::fflush(stdout);
        app.quit();
    });
    return app.exec();
}
