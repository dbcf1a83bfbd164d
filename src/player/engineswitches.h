#pragma once

#include <QByteArray>
#include <QByteArrayList>

#ifndef Q_OS_WIN
class QDBusConnection;
#endif

namespace elmiro::player {

// The variable the web engine reads its command-line switches from when it starts.
inline constexpr char kEngineSwitchesVariable[] = "QTWEBENGINE_CHROMIUM_FLAGS";

// The engine's own media session is off: its system media controls would show a second
// player beside ours (MediaControls) and take the media keys from it.
inline const QByteArrayList kEngineFeaturesOff{"MediaSessionService", "HardwareMediaKeyHandling"};

// The engine's switches: `given` (the variable's value, kept as it is) with ours added.
// Features to turn off join a "--disable-features" that `given` has, since the engine
// reads only the last of them. `accessibility` turns the web pages' accessibility tree
// on, so that assistive technology reads the player's own controls.
QByteArray engineSwitches(const QByteArray& given, bool accessibility);

#ifndef Q_OS_WIN
// Whether assistive technology asks applications for their accessibility tree: the
// accessibility bus's status on `sessionBus` (a screen reader, or any other client),
// or QT_LINUX_ACCESSIBILITY_ALWAYS_ON, as Qt's own bridge decides. A bus without the
// accessibility service is not asked to start it.
bool assistiveTechnologyActive(const QDBusConnection& sessionBus);
#endif

// Puts the switches into the environment, once, before the engine's first profile.
void prepareEngineSwitches();

} // namespace elmiro::player
