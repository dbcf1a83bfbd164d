#pragma once

#include <functional>

namespace elmiro {

// The OpenGL context that every window's context shares with: the web engine hands its
// frames to the windows' scene graph through it, and needs it from the start (made later,
// when the first video opens, the engine crashes in Qt 6.4, also with the software scene
// graph). Making it loads the OpenGL driver, the largest single step of a start (Mesa and
// LLVM: about 100 ms here), so it is made on a worker thread while the first window's QML
// is built; a window is made only once the context is there. The worker also asks the
// platform whether OpenGL renders on threads (a window's render loop asks it first, and
// the answer costs another context), so that the window finds it answered.

// Starts making the context. On the application object's thread, after that object.
// `first` runs on the worker before the driver loads: while it loads, loading any other
// library waits for it (as does making a thread), so what building the window would
// load is better loaded there first.
void startSharedGlContext(std::function<void()> first = {});
// Waits until the context is made and hands it to Qt; at once when it already was, or
// when it was never started (the windows then share with nothing, as without the web
// engine). On the application object's thread, before a window is made.
void awaitSharedGlContext();

} // namespace elmiro
