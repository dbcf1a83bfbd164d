/*
 * Maps a key, together with Shift and the fullscreen state, to a KeyAction and leaves carrying it
 * out to the caller.
 */
#include "playerkeys.h"

#include <Qt>

namespace elmiro::player {

KeyAction playerKeyAction(int key, bool shift, bool fullscreen)
{
    // Tested before Shift, so Shift+Escape leaves fullscreen too; outside fullscreen the key goes
    // on to others.
    if (key == Qt::Key_Escape)
        return fullscreen ? KeyAction::LeaveFullscreen : KeyAction::None;
    if (shift) {
        // Shift with the Period and Comma keys reads as ">" and "<" on most layouts.
        if (key == Qt::Key_Period || key == Qt::Key_Greater)
            return KeyAction::RateUp;
        if (key == Qt::Key_Comma || key == Qt::Key_Less)
            return KeyAction::RateDown;
        // Returning here keeps Shift+F or Shift+Left from acting like the plain key in the switch
        // below.
        return KeyAction::Swallow;
    }
    switch (key) {
    case Qt::Key_Space:
    case Qt::Key_K:
        return KeyAction::Toggle;
    case Qt::Key_Left:
        return KeyAction::SeekBack5;
    case Qt::Key_Right:
        return KeyAction::SeekForward5;
    case Qt::Key_J:
        return KeyAction::SeekBack10;
    case Qt::Key_L:
        return KeyAction::SeekForward10;
    case Qt::Key_M:
        return KeyAction::ToggleMute;
    case Qt::Key_F:
        return KeyAction::ToggleFullscreen;
    default:
        return KeyAction::None;
    }
}

} // namespace elmiro::player
