/*
 * Builds the address and commands sent to the embedded player page, checks and reads the messages
 * it sends back, and turns stored or reported values into ones the interface can use. The
 * functions keep no state between calls. An incoming message passes acceptMessage, which compares
 * it with the origin made by PlayerService::fromAddress, before readEvent looks at its fields.
 * Readers of stored values fall back to a default or nothing, and report through `clean` whether
 * the stored form was already in order.
 */
#include "playerprotocol.h"

#include "bounds.h"
#include "router.h"

#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace elmiro::player {

// Gives a default PlayerService when the address is blank or unusable. A path stays in `host`,
// which page addresses are built on, but not in `origin`, which is compared with messages.
PlayerService PlayerService::fromAddress(const QString& address)
{
    PlayerService s;
    QString host = address.trimmed();
    // playerPageAddress appends "/?v=", so a slash left here would be doubled.
    while (host.endsWith(u'/'))
        host.chop(1);
    if (host.isEmpty())
        return s;
    const QUrl url(host, QUrl::StrictMode);
    // An address without scheme and host cannot be framed; treat it as not configured.
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return s;
    s.host = host;
    // As a browser writes an origin: scheme and host, and the port only when it is not
    // the scheme's default (a message's origin never carries ":443").
    QUrl origin = url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment
                               | QUrl::RemoveUserInfo);
    const QString scheme = origin.scheme().toLower();
    origin.setScheme(scheme);
    if ((scheme == u"https" && origin.port() == 443) || (scheme == u"http" && origin.port() == 80))
        origin.setPort(-1);
    s.origin = origin.toString(QUrl::FullyEncoded);
    return s;
}

// The start is cut to whole seconds, 12.9 to 12. Only the video id is encoded; `host` goes in as
// it stands.
QString playerPageAddress(const QString& host, const QString& youtubeId, double start)
{
    // A start that is no place in a video plays from the beginning.
    const int whole = int(bounds::seconds(start).value_or(0));
    return host + QStringLiteral("/?v=") + encodeUriComponent(youtubeId)
        + QStringLiteral("&start=") + QString::number(whole) + QStringLiteral("&fs=0");
}

// The tag and the command go in after the copy, so a field named "target" or "cmd" cannot replace
// them.
QJsonObject commandEnvelope(const QString& cmd, const QJsonObject& fields)
{
    QJsonObject o = fields;
    o.insert(QStringLiteral("target"), QString(kProtocolTag));
    o.insert(QStringLiteral("cmd"), cmd);
    return o;
}

// Nothing comes back unless the tag matches and the type is a string. A missing or mistyped data
// field only leaves its own value empty, and the type is not compared with known names here.
std::optional<PlayerEvent> readEvent(const QJsonValue& data)
{
    if (!data.isObject())
        return std::nullopt;
    const QJsonObject o = data.toObject();
    if (o.value(QStringLiteral("source")) != QJsonValue(QString(kProtocolTag)))
        return std::nullopt;
    const QJsonValue type = o.value(QStringLiteral("type"));
    if (!type.isString())
        return std::nullopt;
    PlayerEvent e;
    e.type = type.toString();
    const QJsonValue d = o.value(QStringLiteral("data"));
    if (!d.isObject())
        return e;
    const QJsonObject fields = d.toObject();
    auto number = [&](const char* name) -> std::optional<double> {
        const QJsonValue v = fields.value(QLatin1StringView(name));
        if (!v.isDouble() || !std::isfinite(v.toDouble()))
            return std::nullopt;
        return v.toDouble();
    };
    // A time or length that no video has counts as a field of the wrong type.
    auto seconds = [&](const char* name) -> std::optional<double> {
        const std::optional<double> n = number(name);
        return n ? bounds::seconds(*n) : std::nullopt;
    };
    e.state = number("state");
    e.time = seconds("time");
    e.duration = seconds("duration");
    e.rate = number("rate");
    return e;
}

// An empty player origin or frame id refuses everything; without those tests two empty strings
// would count as a match. The frame id also drops late messages from a frame that a newer load has
// replaced.
std::optional<PlayerEvent> acceptMessage(const QString& origin, const QString& frameId,
                                         const QJsonValue& data, const QString& playerOrigin,
                                         const QString& currentFrameId)
{
    if (playerOrigin.isEmpty() || origin != playerOrigin)
        return std::nullopt;
    if (currentFrameId.isEmpty() || frameId != currentFrameId)
        return std::nullopt;
    return readEvent(data);
}

// Rounds to the nearest quarter within 0.25 to 2: 1.3 / 0.25 is 5.2, rounds to 5 and gives 1.25,
// while 3 gives 2. NaN is caught first because clamp would let it through.
double snapRate(double rate)
{
    if (!std::isfinite(rate))
        return 1;
    return std::clamp(std::round(rate / 0.25) * 0.25, 0.25, 2.0);
}

double readStoredRate(const std::optional<QString>& text, bool* clean)
{
    if (clean)
        *clean = !text;
    if (!text)
        return 1;
    bool ok = false;
    const double r = text->trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(r) || r <= 0)
        return 1;
    const double rate = snapRate(r);
    // Quarters are exact in binary, so plain equality works: "1.25" is clean, "1.3" yields 1.25
    // and is not.
    if (clean)
        *clean = rate == r;
    return rate;
}

QString formatRate(double rate, const QString& language)
{
    const QLocale locale(language.isEmpty() ? QStringLiteral("uk") : language);
    const double rounded = std::round(rate * 100) / 100;
    return locale.toString(rounded, 'f', QLocale::FloatingPointShortest) + QStringLiteral("×");
}

// The lower limit of 356 wins over the window: a window 800 wide allows up to 768, one 300 wide
// still gives 356.
int clampMiniWidth(double width, double windowWidth)
{
    const double upper = std::max(356.0, std::min(960.0, windowWidth - 32));
    if (!std::isfinite(width))
        width = 384;
    return int(std::lround(std::min(upper, std::max(356.0, width))));
}

int readStoredMiniWidth(const std::optional<QString>& text, double windowWidth, bool* clean)
{
    double w = 384;
    if (clean)
        *clean = !text;
    if (text) {
        bool ok = false;
        const double v = text->trimmed().toDouble(&ok);
        if (ok && std::isfinite(v) && v > 0)
            w = v;
        // Judged against a huge window, so that a narrow one does not mark a good value as
        // unclean: "900" in a window 800 wide returns 768 and stays clean. A fraction such as
        // "400.5" is not clean.
        if (clean)
            *clean = ok && clampMiniWidth(v, 1e9) == v;
    }
    return clampMiniWidth(w, windowWidth);
}

// Height of the slot's top part lying above the lower edge of the top bar, from 0 to the whole
// slot. A slot at 40 under a bar ending at 64 loses 24, or 20 if it is only 20 high.
double slotClip(double slotTop, double slotHeight, double scrollerTop, double topBarHeight)
{
    const double clip = std::max(0.0, scrollerTop + topBarHeight - slotTop);
    return std::min(clip, std::max(0.0, slotHeight));
}

// Places a 356 by 236 window 16 from the right and bottom edges: an area of 1920 by 1040 at 0, 0
// gives 1548, 788.
FloatPlacement floatPlacement(double areaX, double areaY, double areaWidth, double areaHeight)
{
    return {std::round(areaX + areaWidth - 356 - 16), std::round(areaY + areaHeight - 236 - 16)};
}

// Nothing stored and a malformed value both return nothing; only the second clears `clean`.
// Negative positions are accepted, sizes must be above zero.
std::optional<FloatGeometry> readFloatGeometry(const QJsonValue& stored, bool* clean)
{
    if (clean)
        *clean = true;
    if (stored.isUndefined() || stored.isNull())
        return std::nullopt;
    const QJsonObject o = stored.toObject();
    // Far beyond any desktop: a value past it was not written by the window.
    constexpr double kLimit = 1e6;
    const auto number = [&](const char* key) -> std::optional<double> {
        const QJsonValue v = o.value(QLatin1StringView(key));
        if (!v.isDouble() || !std::isfinite(v.toDouble()) || std::abs(v.toDouble()) > kLimit)
            return std::nullopt;
        return v.toDouble();
    };
    const auto x = number("x"), y = number("y"), w = number("width"), h = number("height");
    if (!stored.isObject() || !x || !y || !w || !h || !(*w > 0) || !(*h > 0)) {
        if (clean)
            *clean = false;
        return std::nullopt;
    }
    return FloatGeometry{*x, *y, *w, *h};
}

// The keys must stay the same as those readFloatGeometry looks up.
QJsonObject floatGeometryJson(const FloatGeometry& g)
{
    return {{QStringLiteral("x"), g.x},
            {QStringLiteral("y"), g.y},
            {QStringLiteral("width"), g.width},
            {QStringLiteral("height"), g.height}};
}

FloatGeometry clampFloatGeometry(const FloatGeometry& g, double areaX, double areaY,
                                 double areaWidth, double areaHeight)
{
    constexpr double kMinWidth = 356, kMinHeight = 236;
    const auto fit = [](double pos, double size, double minSize, double areaPos,
                        double areaSize, double* outSize) {
        // Never below the minimum, since std::clamp needs its limits in order.
        const double most = std::max(minSize, std::floor(areaSize));
        *outSize = std::clamp(std::round(size), minSize, most);
        const double first = std::round(areaPos);
        const double last = std::round(areaPos + areaSize) - *outSize;
        // When the window is larger than the area, it is pinned to the left or top edge. Otherwise
        // it is moved inside: size 500 at 1800 in an area from 0 to 1920 lands at 1420.
        return last < first ? first : std::clamp(std::round(pos), first, last);
    };
    FloatGeometry out;
    out.x = fit(g.x, g.width, kMinWidth, areaX, areaWidth, &out.width);
    out.y = fit(g.y, g.height, kMinHeight, areaY, areaHeight, &out.height);
    return out;
}

// Minutes are not carried into hours: 90400 ms reads "1:30", an hour "60:00". Negative time reads
// "0:00".
QString sleepLabel(double remainingMs)
{
    const qint64 total = std::max<qint64>(0, std::llround(remainingMs / 1000));
    return QStringLiteral("%1:%2").arg(total / 60).arg(total % 60, 2, 10, QLatin1Char('0'));
}

QList<Timestamp> findTimestamps(const QString& text, std::optional<double> duration)
{
    // The look-around rejects pieces of longer digit and colon runs, so "12:345" gives no match.
    // At most two digits per part keeps the sum within int.
    static const QRegularExpression pattern(
        QStringLiteral(R"((?<![\d:])((?:\d{1,2}:)?\d{1,2}:[0-5]\d)(?![\d:]))"));
    QList<Timestamp> found;
    auto it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        Timestamp t;
        t.start = m.capturedStart(1);
        t.length = m.capturedLength(1);
        t.text = m.captured(1);
        int value = 0;
        // Each part shifts the sum by 60: "1:02:03" goes 1, 62, 3723.
        for (const QString& part : t.text.split(u':'))
            value = value * 60 + part.toInt();
        t.seconds = value;
        // A time equal to the duration still links, and without a duration every match does.
        t.isLink = !(duration && value > *duration);
        found.append(t);
    }
    return found;
}

QString commentHtml(const QString& text, std::optional<double> duration, const QString& linkColor)
{
    auto plain = [](const QString& part) {
        // Escaping comes first, or the inserted <br> would be escaped as well.
        return part.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
    };
    // The colour is ours (a theme token), yet only a colour name may reach the markup.
    static const QRegularExpression colour(QStringLiteral("^#[0-9a-fA-F]{3,8}$"));
    const QString style = colour.match(linkColor).hasMatch()
                              ? QStringLiteral(" style=\"color:%1\"").arg(linkColor)
                              : QString();
    QString html = QStringLiteral("<span style=\"white-space:pre-wrap\">");
    qsizetype at = 0;
    for (const Timestamp& t : findTimestamps(text, duration)) {
        // `at` stays put, so the skipped time goes out as plain text with the next piece.
        if (!t.isLink)
            continue;
        html += plain(text.mid(at, t.start - at));
        html += QStringLiteral("<a href=\"t:%1\"%2>%3</a>")
                    .arg(QString::number(t.seconds), style, plain(t.text));
        at = t.start + t.length;
    }
    html += plain(text.mid(at));
    html += QStringLiteral("</span>");
    return html;
}

// Reads back the "t:" links that commentHtml writes, "t:3723" as 3723. Other links, negative
// values and numbers too large for int give nothing.
std::optional<int> timestampOfLink(const QString& link)
{
    if (!link.startsWith(u"t:"))
        return std::nullopt;
    bool ok = false;
    const int seconds = link.mid(2).toInt(&ok);
    if (!ok || seconds < 0)
        return std::nullopt;
    return seconds;
}

QList<Chapter> visibleChapters(const QList<Chapter>& chapters, std::optional<double> duration)
{
    QList<Chapter> kept;
    for (const Chapter& c : chapters) {
        // A start before the video or no number at all has no place in the row.
        if (!std::isfinite(c.start) || c.start < 0)
            continue;
        // A chapter starting exactly at the duration is dropped.
        if (!duration || c.start < *duration)
            kept.append(c);
    }
    return kept;
}

// Returns the last index whose start has been reached, or -1 before the first, so the list must be
// sorted by start. The half second lets a chapter at 60 become current from 59.5.
int currentChapter(const QList<Chapter>& chapters, double time)
{
    int current = -1;
    for (int i = 0; i < chapters.size(); ++i) {
        if (chapters.at(i).start <= time + 0.5)
            current = i;
    }
    return current;
}

} // namespace elmiro::player
