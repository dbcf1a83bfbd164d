#pragma once

namespace elmiro {

class SavedAnswers;
class WindowSession;

// Equips a window with its catalogue client (the service, or the demo catalogue when no
// address is configured), its query cache and its named queries. Needs the frame's
// settings and texts in the session. With `saved`, the answers of the service are kept
// there between starts (the demo catalogue keeps nothing); it outlives the window.
void installCatalogue(WindowSession& session, SavedAnswers* saved = nullptr);

} // namespace elmiro
