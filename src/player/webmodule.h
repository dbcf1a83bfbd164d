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
// default web profile. Called once, before the first web view is made, and only on a
// module whose build id is the executable's.
inline constexpr char kWebModuleEntry[] = "elmiro_web_prepare";
using WebModuleEntry = void (*)(const WebModuleSetup& setup);
// The id of the build the module belongs to (a C string), by this name. It is read before
// anything else of the module is used: what passes through the entry point is the
// executable's build's, and a module of another build may lay it out differently.
inline constexpr char kWebModuleBuildId[] = "elmiro_web_build_id";
using WebModuleBuildId = const char* (*)();

// The executable's side: the entry point of the module at `path` when it is a web-engine
// module of the build `buildId`; null and `error` when it is missing, is no such module
// or belongs to another build (then nothing of it is called).
WebModuleEntry loadWebModule(const QString& path, const QByteArray& buildId, QString* error);

} // namespace elmiro::player
