#pragma once

#include <QStringList>

namespace elmiro {

// The OpenGL context that every window's context shares with: the web engine hands its
// frames to the windows' scene graph through it, and needs it from the start (made later,
// when the first video opens, the engine crashes in Qt 6.4, also with the software scene
// graph). Making it loads the OpenGL driver, the largest single step of a start (Mesa and
// LLVM: about 100 ms here), so it is made on a worker thread while the first window's QML
// is built; a window is made only once the context is there.

// Starts making the context. On the application object's thread, after that object.
// The plugins of `qmlModules` (import names, as "QtQuick.Layouts") are loaded first on the
// same worker: loading a library waits while the driver's load, so the QML engine would
// otherwise wait for the driver before it could resolve the window's imports.
void startSharedGlContext(const QStringList& qmlModules = {});
// Waits until the context is made and hands it to Qt; at once when it already was, or
// when it was never started (the windows then share with nothing, as without the web
// engine). On the application object's thread, before a window is made.
void awaitSharedGlContext();

} // namespace elmiro
