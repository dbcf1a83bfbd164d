#pragma once

namespace elmiro {

class WindowSession;

// The browsing rules and the home and new-videos pages of the main window.
void installBrowse(WindowSession& session);

} // namespace elmiro
