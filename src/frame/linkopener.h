#pragma once

#include <QStringList>
#include <QUrl>

namespace elmiro {

struct AppConfig;

// The addresses the application may open in the system browser: https only, on one of
// the listed host names, or exactly one of the listed pages (origin and path; the query
// and fragment do not count).
struct LinkAllowList {
    QStringList hosts;
    QStringList pages;

    static LinkAllowList fromConfig(const AppConfig& config);
    bool allows(const QUrl& address) const;
    bool allows(const QString& address) const;
};

} // namespace elmiro
