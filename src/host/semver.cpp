/*
 * Parses version texts strictly and puts them in order, so that an offered version can be weighed
 * against the running one. parse() yields numbers and pre-release identifiers or an empty
 * optional, compare() relies on what parse() has checked, and isNewerVersion() joins the two.
 * Nothing here keeps changing state.
 */
#include "semver.h"

#include <QRegularExpression>

namespace elmiro {

namespace {

std::optional<quint64> number(const QString& text)
{
    // No leading zeros, as the rules require.
    if (text.isEmpty() || (text.size() > 1 && text.startsWith(u'0')))
        return std::nullopt;
    // A value above 18446744073709551615 does not fit quint64 and is refused through `ok`.
    bool ok = false;
    const quint64 value = text.toULongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

bool isNumeric(const QString& id)
{
    for (QChar c : id)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

std::optional<SemVer> SemVer::parse(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d+)\.(\d+)\.(\d+)(?:-([0-9A-Za-z-]+(?:\.[0-9A-Za-z-]+)*))?(?:\+([0-9A-Za-z-]+(?:\.[0-9A-Za-z-]+)*))?$)"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const auto major = number(match.captured(1));
    const auto minor = number(match.captured(2));
    const auto patch = number(match.captured(3));
    if (!major || !minor || !patch)
        return std::nullopt;
    SemVer v{*major, *minor, *patch, {}};
    // Without a "-" part the list stays empty, which compare() reads as a release. Group 5, the
    // build part, is matched and then dropped.
    if (match.hasCaptured(4)) {
        v.preRelease = match.captured(4).split(u'.');
        for (const QString& id : std::as_const(v.preRelease))
            if (isNumeric(id) && !number(id))
                return std::nullopt;
    }
    return v;
}

int SemVer::compare(const SemVer& other) const
{
    if (major != other.major)
        return major < other.major ? -1 : 1;
    if (minor != other.minor)
        return minor < other.minor ? -1 : 1;
    if (patch != other.patch)
        return patch < other.patch ? -1 : 1;
    // Two releases give 0; 1.0.0 against 1.0.0-rc.1 gives 1 - 0 = 1, so the release is the later
    // one.
    if (preRelease.isEmpty() || other.preRelease.isEmpty())
        return int(preRelease.isEmpty()) - int(other.preRelease.isEmpty());
    for (qsizetype i = 0; i < qMin(preRelease.size(), other.preRelease.size()); ++i) {
        const QString& a = preRelease[i];
        const QString& b = other.preRelease[i];
        const bool an = isNumeric(a), bn = isNumeric(b);
        if (an && bn) {
            // rc.10 comes after rc.2 because 10 > 2, where a text comparison would put it first.
            // The conversions go unchecked because parse() has refused identifiers that overflow.
            const quint64 x = a.toULongLong(), y = b.toULongLong();
            if (x != y)
                return x < y ? -1 : 1;
        } else if (an != bn) {
            return an ? -1 : 1;
        } else if (const int c = QString::compare(a, b, Qt::CaseSensitive); c != 0) {
            return c < 0 ? -1 : 1;
        }
    }
    if (preRelease.size() == other.preRelease.size())
        return 0;
    // With equal leading identifiers the shorter list comes first: 1.0.0-alpha before
    // 1.0.0-alpha.1.
    return preRelease.size() < other.preRelease.size() ? -1 : 1;
}

bool isNewerVersion(const QString& offered, const QString& current)
{
    const auto a = SemVer::parse(offered);
    const auto b = SemVer::parse(current);
    return a && b && a->compare(*b) > 0;
}

} // namespace elmiro
