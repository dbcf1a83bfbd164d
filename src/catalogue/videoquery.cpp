#include "videoquery.h"

#include <QJsonArray>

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
        if (std::isfinite(limit))
            q.limit = int(std::clamp(limit, -1e9, 1e9));
    }
    return q;
}

} // namespace elmiro
