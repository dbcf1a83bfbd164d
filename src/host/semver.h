#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace elmiro {

// A semantic version "MAJOR.MINOR.PATCH[-pre.release][+build]" ordered by the rules of
// Semantic Versioning 2.0: build metadata is ignored, a pre-release sorts before its
// release, numeric identifiers compare as numbers and before alphanumeric ones.
struct SemVer {
    quint64 major = 0;
    quint64 minor = 0;
    quint64 patch = 0;
    QStringList preRelease;

    static std::optional<SemVer> parse(const QString& text);
    // Negative, zero or positive as this version sorts before, with or after `other`.
    int compare(const SemVer& other) const;
};

// Whether `offered` is strictly newer than `current`; false when either is not a version.
bool isNewerVersion(const QString& offered, const QString& current);

} // namespace elmiro
