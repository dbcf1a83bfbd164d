#pragma once

namespace elmiro::player {

// What a key does to the player in its page (fullscreen included).
enum class KeyAction {
    None,          // not a player key: the key goes on
    LeaveFullscreen,
    RateUp,
    RateDown,
    Swallow,       // Shift with another key: handled as nothing
    Toggle,
    SeekBack5,
    SeekForward5,
    SeekBack10,
    SeekForward10,
    ToggleMute,
    ToggleFullscreen,
};
// `key` is a Qt::Key; `shift` whether Shift is held. Ctrl, Meta and Alt are checked by the caller.
KeyAction playerKeyAction(int key, bool shift, bool fullscreen);

} // namespace elmiro::player
