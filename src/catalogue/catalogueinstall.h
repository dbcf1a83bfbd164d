#pragma once

namespace elmiro {

class WindowSession;

// Equips a window with its catalogue client (the service, or the demo catalogue when no
// address is configured), its query cache and its named queries. Needs the frame's
// settings and texts in the session.
void installCatalogue(WindowSession& session);

} // namespace elmiro
