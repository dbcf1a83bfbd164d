// The floor the application's start is measured against: a bare Qt Quick window of the
// application's size with one rectangle and one text, which quits on its first frame.
//   bench_bare_window [--webengine]
// With --webengine the web engine is initialised first, as an application that embeds
// it must do before its application object exists.
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtWebEngineQuick>

#include <cstring>

int main(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--webengine") == 0)
            QtWebEngineQuick::initialize();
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
