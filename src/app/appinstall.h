#pragma once

namespace elmiro {

class WindowSession;

// Equips the main window with the first-run consent in front of its layout, the legal
// page, the undo notice and the undo shortcut. Needs the frame's services, and the
// library's for the undo notice.
void installApp(WindowSession& session);

} // namespace elmiro
