#pragma once

#include "entities.h"
#include "feedpagemodel.h"
#include "followsstore.h"
#include "peoplerules.h"
#include "tabrow.h"

namespace elmiro {

// The videos of one speaker or topic; a speaker's split into series tabs.
class TagPageModel : public elmiro::FeedPageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY inputChanged FINAL) // "person", "topic"
    Q_PROPERTY(QString slug READ slug WRITE setSlug NOTIFY inputChanged FINAL)
    // The address's "group" value: the series chosen first.
    Q_PROPERTY(QString groupParam READ groupParam WRITE setGroupParam NOTIFY inputChanged FINAL)
    // The tag's record; empty until the catalogue names it.
    Q_PROPERTY(elmiro::Tag tag READ tag NOTIFY viewChanged FINAL)
    Q_PROPERTY(bool found READ isFound NOTIFY viewChanged FINAL)
    Q_PROPERTY(bool unknown READ isUnknown NOTIFY viewChanged FINAL)
    // Whether the feed may run: a speaker's waits for the series.
    Q_PROPERTY(bool feedReady READ isFeedReady NOTIFY viewChanged FINAL)
    // A speaker's series as tabs, in the interface language.
    Q_PROPERTY(QList<elmiro::TabRow> series READ series NOTIFY viewChanged FINAL)
    Q_PROPERTY(QString seriesKey READ seriesKey WRITE setSeriesKey NOTIFY viewChanged FINAL)
    Q_PROPERTY(elmiro::FollowButton follow READ follow NOTIFY followChanged FINAL)

public:
    explicit TagPageModel(QObject* parent = nullptr);

    QString kind() const { return m_kind; }
    void setKind(const QString& kind);
    QString slug() const { return m_slug; }
    void setSlug(const QString& slug);
    QString groupParam() const { return m_groupParam; }
    void setGroupParam(const QString& group);
    Tag tag() const { return m_view.tag; }
    bool isFound() const { return m_view.tag.isValid(); }
    bool isUnknown() const { return m_view.unknown; }
    bool isFeedReady() const { return m_view.feedReady; }
    QList<TabRow> series() const { return m_view.seriesTabs; }
    QString seriesKey() const { return m_view.seriesKey; }
    void setSeriesKey(const QString& key);
    FollowButton follow() const { return m_follow; }

    Q_INVOKABLE void toggleFollow();

signals:
    void inputChanged();
    void viewChanged();
    void followChanged();

protected:
    void startPage() override;
    VideoQuery makeQuery(const FilterState& filters, const QStringList& languages) const override;

private:
    // What the page shows, worked out together from the tags, the categories and the address.
    struct View {
        Tag tag;
        bool unknown = false;
        bool feedReady = false;
        QList<TabRow> seriesTabs;
        QString seriesKey;
        bool operator==(const View&) const = default;
    };

    void recompute();
    void recomputeFollow();
    const SpeakerSeries* currentSeries() const;

    CatalogueQuery* m_tags;
    CatalogueQuery* m_categories;
    QString m_kind = QStringLiteral("person");
    QString m_slug;
    QString m_groupParam;
    QList<SpeakerSeries> m_series;
    View m_view;
    FollowButton m_follow;
};

} // namespace elmiro
