#pragma once

#include <algorithm>
#include <cmath>
#include <optional>

// Bounds for the times and durations that come from outside the process: stored records,
// backup files, web pages. A number is bounded before anything computes with it, casts it
// to an integer or formats it: JSON and pages can carry 1e308 or, through overflow,
// infinities, and a cast of such a double to an integer is undefined.
namespace elmiro::bounds {

// Longest position or length taken as real, in seconds: about 31 years, beyond any video
// or broadcast, and small enough for an int and for a short badge.
inline constexpr double kMaxSeconds = 1e9;
// Latest moment taken as real, in milliseconds since the epoch: 9999-12-31T23:59:59.999Z.
inline constexpr double kMaxEpochMs = 253402300799999.0;

// A position or length in seconds: finite, not negative and at most kMaxSeconds; else nothing.
inline std::optional<double> seconds(double value)
{
    if (!(value >= 0 && value <= kMaxSeconds)) // false for NaN too
        return std::nullopt;
    return value;
}

// A moment in milliseconds since the epoch: finite and within [0, kMaxEpochMs]; else nothing.
inline std::optional<double> epochMs(double value)
{
    if (!(value >= 0 && value <= kMaxEpochMs))
        return std::nullopt;
    return value;
}

// The moment moved into [0, kMaxEpochMs]; NaN gives 0.
inline double clampEpochMs(double value)
{
    return std::isnan(value) ? 0 : std::clamp(value, 0.0, kMaxEpochMs);
}

} // namespace elmiro::bounds
