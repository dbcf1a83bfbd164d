/*
 * Converts video filters between the VideoQuery struct, a JSON object and a form-encoded query
 * string. toJson and fromJson rely on the same key names, so a key renamed in one must be renamed
 * in the other. encodeVideoQuery collects name=value pairs through formPair and formEncode, taking
 * the hour count from jsNumberText and the page size from pageLimit. No state is kept between
 * calls.
 */
#include "videoquery.h"

#include <QJsonArray>

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace elmiro {

using namespace Qt::StringLiterals;

QJsonObject VideoQuery::toJson() const
{
    QJsonObject o;
    auto put = [&o](QLatin1StringView key, const QString& value) {
        if (!value.isEmpty())
            o.insert(key, value);
    };
    // An empty list is left out here, while channelIds and withinHours are written whenever they
    // are set, so an empty channel list or 0 hours survives a round trip through fromJson.
    if (!languages.isEmpty())
        o.insert("languages"_L1, QJsonArray::fromStringList(languages));
    put("categorySlug"_L1, categorySlug);
    put("channelId"_L1, channelId);
    if (channelIds)
        o.insert("channelIds"_L1, QJsonArray::fromStringList(*channelIds));
    put("tagSlug"_L1, tagSlug);
    put("tagRole"_L1, tagRole);
    if (withinHours)
        o.insert("withinHours"_L1, *withinHours);
    put("search"_L1, search);
    put("duration"_L1, duration);
    put("liveStatus"_L1, liveStatus);
    if (excludeUpcoming)
        o.insert("excludeUpcoming"_L1, true);
    put("contentType"_L1, contentType);
    if (!contentTypes.isEmpty())
        o.insert("contentTypes"_L1, QJsonArray::fromStringList(contentTypes));
    put("sort"_L1, sort);
    put("cursor"_L1, cursor);
    if (limit)
        o.insert("limit"_L1, *limit);
    return o;
}

VideoQuery VideoQuery::fromJson(const QJsonObject& o)
{
    // A value that is not an array gives an empty list, and elements that are not strings are
    // skipped: ["uk", 5, "en"] becomes uk, en.
    auto textList = [](const QJsonValue& v) {
        QStringList out;
        for (const QJsonValue& e : v.toArray())
            if (e.isString())
                out << e.toString();
        return out;
    };
    VideoQuery q;
    q.languages = textList(o.value("languages"_L1));
    q.categorySlug = o.value("categorySlug"_L1).toString();
    q.channelId = o.value("channelId"_L1).toString();
    // The array test keeps an absent key apart from an empty array; the first leaves channelIds
    // unset, the second sets an empty list.
    if (o.value("channelIds"_L1).isArray())
        q.channelIds = textList(o.value("channelIds"_L1));
    q.tagSlug = o.value("tagSlug"_L1).toString();
    q.tagRole = o.value("tagRole"_L1).toString();
    if (o.value("withinHours"_L1).isDouble() && std::isfinite(o.value("withinHours"_L1).toDouble()))
        q.withinHours = o.value("withinHours"_L1).toDouble();
    q.search = o.value("search"_L1).toString();
    q.duration = o.value("duration"_L1).toString();
    q.liveStatus = o.value("liveStatus"_L1).toString();
    q.excludeUpcoming = o.value("excludeUpcoming"_L1).toBool();
    q.contentType = o.value("contentType"_L1).toString();
    q.contentTypes = textList(o.value("contentTypes"_L1));
    q.sort = o.value("sort"_L1).toString();
    q.cursor = o.value("cursor"_L1).toString();
    if (o.value("limit"_L1).isDouble()) {
        const double limit = o.value("limit"_L1).toDouble();
        // Converting a double outside the range of int is undefined, so NaN and infinities are
        // dropped and the rest is clamped first. The fraction is cut: 36.9 becomes 36.
        if (std::isfinite(limit))
            q.limit = int(std::clamp(limit, -1e9, 1e9));
    }
    return q;
}

QString formEncode(QStringView value)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = value.toUtf8();
    QString out;
    out.reserve(utf8.size());
    for (const char ch : utf8) {
        // Plain char may be signed; without the cast, bytes above 0x7F could turn negative and
        // index outside hex.
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '*' || c == '-' || c == '.' || c == '_';
        if (plain) {
            out += QLatin1Char(char(c));
        } else if (c == ' ') {
            out += QLatin1Char('+');
        } else {
            // Escapes are per UTF-8 byte, so one letter may give several: "ї" is D1 97 and becomes
            // "%D1%97".
            out += QLatin1Char('%');
            out += QLatin1Char(hex[c >> 4]);
            out += QLatin1Char(hex[c & 0xF]);
        }
    }
    return out;
}

QString formPair(QStringView name, QStringView value)
{
    return formEncode(name) + QLatin1Char('=') + formEncode(value);
}

QString jsNumberText(double value)
{
    if (std::isnan(value))
        return u"NaN"_s;
    if (std::isinf(value))
        return value > 0 ? u"Infinity"_s : u"-Infinity"_s;
    // Negative zero also ends here, so it gets no minus sign.
    if (value == 0)
        return u"0"_s;
    if (value < 0)
        return u'-' + jsNumberText(-value);
    // The shortest digits that read back as the same double, then JavaScript's layout rules.
    const QString sci = QString::number(value, 'e', QLocale::FloatingPointShortest);
    const qsizetype e = sci.indexOf(u'e');
    QString digits = sci.left(e);
    digits.remove(u'.');
    const int k = int(digits.size());
    // The value equals 0.digits times 10 to the power n. For 1.5 the text is "1.5e+00", so digits
    // is "15", k is 2 and n is 1.
    const int n = sci.mid(e + 1).toInt() + 1;
    // 300 has digits "3" and n = 3, so two zeros are appended.
    if (k <= n && n <= 21)
        return digits + QString(n - k, u'0');
    if (0 < n && n <= 21)
        return digits.left(n) + u'.' + digits.mid(n);
    // 0.05 has digits "5" and n = -1, giving "0." plus one zero plus "5".
    if (-6 < n && n <= 0)
        return u"0."_s + QString(-n, u'0') + digits;
    // 1e-7 has n = -6, just past the plain layout, and is written "1e-7".
    const int exp = n - 1;
    const QString expText = (exp < 0 ? u"e-"_s : u"e+"_s) + QString::number(std::abs(exp));
    return k == 1 ? digits + expText : digits.left(1) + u'.' + digits.mid(1) + expText;
}

QString encodeVideoQuery(const VideoQuery& q, QueryPurpose purpose)
{
    QStringList pairs;
    auto add = [&pairs](QStringView name, const QString& value) {
        if (!value.isEmpty())
            pairs << formPair(name, value);
    };
    if (!q.languages.isEmpty())
        pairs << formPair(u"languages", q.languages.join(u','));
    add(u"category", q.categorySlug);
    add(u"channel", q.channelId);
    // A present but empty list still sends "channels=". Only the first kMaxChannelIds entries are
    // sent.
    if (q.channelIds)
        pairs << formPair(u"channels", q.channelIds->mid(0, kMaxChannelIds).join(u','));
    add(u"tag", q.tagSlug);
    if (!q.tagSlug.isEmpty())
        add(u"tagRole", q.tagRole);
    if (q.withinHours)
        pairs << formPair(u"withinHours", jsNumberText(*q.withinHours));
    add(u"q", q.search);
    add(u"duration", q.duration);
    add(u"live", q.liveStatus);
    if (q.excludeUpcoming)
        pairs << formPair(u"upcoming", u"0");
    add(u"type", q.contentType);
    if (!q.contentTypes.isEmpty())
        pairs << formPair(u"types", q.contentTypes.join(u','));
    add(u"sort", q.sort);
    if (purpose == QueryPurpose::List) {
        add(u"cursor", q.cursor);
        pairs << formPair(u"limit", QString::number(pageLimit(q)));
    }
    return pairs.join(u'&');
}

} // namespace elmiro
