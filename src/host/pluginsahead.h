#pragma once

#include <QStringList>

namespace elmiro {

// Loads the plugins that building the first window loads, so that it finds them loaded:
// those of the QML modules `qmlModules` (import names, as "QtQuick.Layouts") and Qt's
// image formats. Any thread; what is not there is skipped (whoever needs it later then
// reports it, as always).
void loadPluginsAhead(const QStringList& qmlModules);

} // namespace elmiro
