#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QVariantMap>

namespace elmiro {

class Storage;
class Texts;

// A followed speaker ("person") or topic, identified by kind and slug; the title is the
// one shown when the viewer pressed the button.
struct FollowEntry {
    QString kind;
    QString slug;
    QString title;
    bool operator==(const FollowEntry&) const = default;
};

// The speakers and topics the viewer follows, oldest first, at most 30. Read once at
// start, written whole on every change.
class FollowsStore : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Follows)
    QML_SINGLETON
    Q_PROPERTY(int count READ count NOTIFY changed FINAL)
    Q_PROPERTY(bool isFull READ isFull NOTIFY changed FINAL)
    Q_PROPERTY(QVariantList entries READ entriesForQml NOTIFY changed FINAL)

public:
    static constexpr int kCapacity = 30;
    static constexpr QLatin1StringView kKey{"follows.v1"};

    // No default arguments: QML must reach the window's instance through `create`.
    FollowsStore(Storage& storage, Texts& texts, QObject* parent);
    static FollowsStore* create(QQmlEngine* engine, QJSEngine*);

    // A stored value of any shape: valid entries in stored order, the first 30. `clean`
    // tells whether it was taken as it is (absent, or every entry known and kept).
    static QList<FollowEntry> fromStored(const QJsonValue& stored, bool* clean = nullptr);
    static bool isKind(const QString& kind);

    const QList<FollowEntry>& entries() const { return m_entries; }
    int count() const { return int(m_entries.size()); }
    bool isFull() const { return m_entries.size() >= kCapacity; }
    QVariantList entriesForQml() const;

    bool isFollowing(const QString& kind, const QString& slug) const;
    // Unfollows a followed entry; follows a new one while fewer than 30 are followed.
    // Returns whether the list changed.
    Q_INVOKABLE bool toggleFollow(const QString& kind, const QString& slug, const QString& title);
    // The follow button of a tag page: `following`, `enabled`, `label`, `tooltip`, `icon`.
    Q_INVOKABLE QVariantMap button(const QString& kind, const QString& slug) const;

signals:
    void changed();

private:
    Storage& m_storage;
    QPointer<Texts> m_texts;
    QList<FollowEntry> m_entries;
};

} // namespace elmiro
