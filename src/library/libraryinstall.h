#pragma once

#include "librarystate.h"

namespace elmiro {

class WindowSession;

// Equips a window with the library's stores. The main window gets the library store,
// follows, playlist order, backup and (with a catalogue service) the notification
// watchers; another window a library store that only reads, never writes, and the
// playlist order. Needs the frame's services (storage, texts, settings) and the
// catalogue's client installed first.
void installLibrary(WindowSession& session, Clock clock = {});

} // namespace elmiro
