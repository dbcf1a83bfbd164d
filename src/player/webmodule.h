#pragma once

#include "webpages.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace elmiro::player {

// What the player hands the web-engine module: the scheme of our pages and how a path of
// theirs resolves.
struct WebModuleSetup {
    QByteArray scheme;
    std::function<std::optional<PageFile>(const QString& path)> resolve;
};

// The module's one entry point, by this name: registers the scheme and sets up the
// default web profile. Called once, before the first web view is made.
inline constexpr char kWebModuleEntry[] = "elmiro_web_prepare";
using WebModuleEntry = void (*)(const WebModuleSetup& setup);

} // namespace elmiro::player
