#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QList>

namespace elmiro {

class Storage;
class Texts;

// A followed speaker ("person") or topic, identified by kind and slug; the title is the
// one shown when the viewer pressed the button.
struct FollowEntry {
    Q_GADGET
    QML_VALUE_TYPE(followEntry)
    Q_PROPERTY(QString kind MEMBER kind FINAL)
    Q_PROPERTY(QString slug MEMBER slug FINAL)
    Q_PROPERTY(QString title MEMBER title FINAL)

public:
    QString kind;
    QString slug;
    QString title;
    bool operator==(const FollowEntry&) const = default;
};

// The follow button of a speaker's or topic's page, in the interface language. A button
// not worked out yet is enabled and shows nothing.
struct FollowButton {
    Q_GADGET
    QML_VALUE_TYPE(followButton)
    Q_PROPERTY(bool following MEMBER following FINAL)
    Q_PROPERTY(bool enabled MEMBER enabled FINAL)
    Q_PROPERTY(QString label MEMBER label FINAL)
    Q_PROPERTY(QString tooltip MEMBER tooltip FINAL)
    Q_PROPERTY(QString icon MEMBER icon FINAL)

public:
    bool following = false;
    bool enabled = true;
    QString label;
    QString tooltip;
    QString icon;
    bool operator==(const FollowButton&) const = default;
};

// The speakers and topics the viewer follows, oldest first, at most 30. Read once at
// start, written whole on every change.
class FollowsStore : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Follows)
    QML_SINGLETON
    Q_PROPERTY(int count READ count NOTIFY changed FINAL)
    Q_PROPERTY(bool isFull READ isFull NOTIFY changed FINAL)
    Q_PROPERTY(QList<elmiro::FollowEntry> entries READ entries NOTIFY changed FINAL)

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

    bool isFollowing(const QString& kind, const QString& slug) const;
    // Unfollows a followed entry; follows a new one while fewer than 30 are followed.
    // Returns whether the list changed.
    Q_INVOKABLE bool toggleFollow(const QString& kind, const QString& slug, const QString& title);
    Q_INVOKABLE elmiro::FollowButton button(const QString& kind, const QString& slug) const;

signals:
    void changed();

private:
    Storage& m_storage;
    QPointer<Texts> m_texts;
    QList<FollowEntry> m_entries;
};

} // namespace elmiro
