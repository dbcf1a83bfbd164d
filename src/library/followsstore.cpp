/*
 * Keeps the viewer's followed speakers and topics in memory and in one stored record, and works
 * out what a follow button shows. The list is read through fromStored at construction; after that
 * toggleFollow replaces it, writing the whole new list before the changed signal goes out.
 * isFollowing and isFull feed both the toggle and the button.
 */
#include "followsstore.h"

#include "storage.h"
#include "texts.h"
#include "windowsession.h"

#include <QJsonArray>
#include <QJsonObject>

namespace elmiro {

FollowsStore::FollowsStore(Storage& storage, Texts& texts, QObject* parent)
    : QObject(parent)
    , m_storage(storage)
    , m_texts(&texts)
{
    bool clean = true;
    // The Undefined fallback lets an absent record count as taken as it is; a record that was not
    // is marked damaged.
    m_entries = fromStored(storage.readStored(kKey, QJsonValue(QJsonValue::Undefined)), &clean);
    if (!clean)
        storage.markDamaged(kKey);
    // button() returns translated texts, so a language change is passed on as a change of the
    // store.
    connect(&texts, &Texts::languageChanged, this, &FollowsStore::changed);
}

FollowsStore* FollowsStore::create(QQmlEngine* engine, QJSEngine*)
{
    return sessionService<FollowsStore>(engine);
}

bool FollowsStore::isKind(const QString& kind)
{
    return kind == u"person" || kind == u"topic";
}

QList<FollowEntry> FollowsStore::fromStored(const QJsonValue& stored, bool* clean)
{
    QList<FollowEntry> out;
    bool taken = stored.isArray() || stored.isUndefined();
    for (const QJsonValue& element : stored.toArray()) {
        // Checked before each append: 30 valid entries pass, while a 31st element of whatever
        // shape ends the loop and clears the flag.
        if (out.size() == kCapacity) {
            taken = false;
            break;
        }
        const QJsonObject o = element.toObject();
        const QJsonValue kind = o.value(QLatin1StringView("kind"));
        const QJsonValue slug = o.value(QLatin1StringView("slug"));
        const QJsonValue title = o.value(QLatin1StringView("title"));
        if (isKind(kind.toString()) && slug.isString() && title.isString()) {
            out.append({kind.toString(), slug.toString(), title.toString()});
            // An entry with an extra member is kept without it, but the flag is still cleared.
            taken = taken && o.size() == 3; // nothing but the three members
        } else {
            taken = false;
        }
    }
    if (clean)
        *clean = taken;
    return out;
}

bool FollowsStore::isFollowing(const QString& kind, const QString& slug) const
{
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const FollowEntry& e) { return e.kind == kind && e.slug == slug; });
}

bool FollowsStore::toggleFollow(const QString& kind, const QString& slug, const QString& title)
{
    QList<FollowEntry> next;
    // Tested before the capacity, so unfollowing works on a full list: 30 entries become 29.
    if (isFollowing(kind, slug)) {
        for (const FollowEntry& e : m_entries)
            if (!(e.kind == kind && e.slug == slug))
                next.append(e);
    } else if (isKind(kind) && !isFull()) {
        next = m_entries;
        next.append({kind, slug, title});
    } else {
        return false;
    }
    QJsonArray stored;
    for (const FollowEntry& e : next)
        stored.append(QJsonObject{{QStringLiteral("kind"), e.kind},
                                  {QStringLiteral("slug"), e.slug},
                                  {QStringLiteral("title"), e.title}});
    m_storage.writeStored(kKey, stored);
    m_entries = std::move(next);
    emit changed();
    return true;
}

FollowButton FollowsStore::button(const QString& kind, const QString& slug) const
{
    const bool following = isFollowing(kind, slug);
    // A full list disables only what is not yet followed; a followed entry's button stays enabled
    // so that a place can be freed.
    const bool enabled = following || !isFull();
    auto t = [this](const char* key, const QVariantMap& values = {}) {
        return m_texts ? m_texts->translate(QString::fromLatin1(key), values) : QString();
    };
    return {following, enabled, following ? t("follow.following") : t("follow.follow"),
            enabled ? t("follow.hint") : t("follow.full", {{QStringLiteral("count"), kCapacity}}),
            following ? QStringLiteral("bell-ring") : QStringLiteral("bell")};
}

} // namespace elmiro
