#pragma once

#include <QString>

#include <optional>

namespace elmiro {

// Times, durations and counts as the interface shows them, through ICU with the
// interface language ("uk", "ru" or "en"; anything else reads as "uk") as locale.
// The forms are those of the browsers' Intl for the same locale and input.
//
// `timeZone` is an IANA zone id; empty means the system's zone, which is what the
// viewer sees everywhere else. Tests pass one to stay independent of the machine.

// Milliseconds since the epoch of an ISO 8601 time; none when it cannot be read.
std::optional<qint64> parseCatalogueTime(const QString& time);

// "5 minutes ago", "yesterday", "in 3 days" under 7 days from `nowMs` (rounded to the
// nearest minute, hour or day); the date alone ("Mar 8, 2024") from 7 days on; empty
// for a time that cannot be read.
QString formatRelativeTime(const QString& time, const QString& locale, qint64 nowMs,
                           const QString& timeZone = {});

// Medium date with short time ("Mar 15, 2024, 6:30 PM"); empty for an unreadable time.
QString formatDateTime(const QString& time, const QString& locale, const QString& timeZone = {});

// "1:02:03" or "4:05"; empty for none and for anything that is no time of a video
// (negative, not finite, beyond bounds::kMaxSeconds).
QString formatDuration(std::optional<double> seconds);

// At most one decimal; compact from 10000 on ("12.3K"), in full below ("9,999").
QString formatCount(double value, const QString& locale);

} // namespace elmiro
