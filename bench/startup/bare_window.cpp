// The floor the application's start is measured against: a bare Qt Quick window of the
// application's size with one rectangle and one text, which quits on its first frame.
// Built twice: bench_bare_window links Qt Quick alone; bench_bare_window_web also links
// the web engine and initialises it first, as an application that embeds it at start does.
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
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
    QObject::connect(&view, &QQuickWindow::frameSwapped, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    view.show();
    return app.exec();
}
