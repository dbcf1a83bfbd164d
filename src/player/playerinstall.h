#pragma once

namespace elmiro {

class WindowSession;

// The player of a window: in the main window the controller with its view, the autoplay
// and sleep store and the watch page; in the floating window its page.
void installPlayer(WindowSession& session);

} // namespace elmiro
