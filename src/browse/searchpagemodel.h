#pragma once

#include "feedpagemodel.h"

#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace elmiro {

// The results of the top bar's search: matching categories, speakers, topics, collections
// and channels above a feed of videos.
class SearchPageModel : public elmiro::FeedPageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString q READ q WRITE setQ NOTIFY qChanged FINAL)
    Q_PROPERTY(QString sort READ sort WRITE setSort NOTIFY sortChanged FINAL)
    // {categories, speakers, topics, collections, channels, any}
    Q_PROPERTY(QVariantMap sections READ sections NOTIFY sectionsChanged FINAL)
    // [{value, label}] in the interface language.
    Q_PROPERTY(QVariantList sorts READ sorts NOTIFY sectionsChanged FINAL)

public:
    explicit SearchPageModel(QObject* parent = nullptr);

    QString q() const { return m_q; }
    void setQ(const QString& q);
    QString sort() const { return m_sort; }
    void setSort(const QString& sort);
    QVariantMap sections() const { return m_sections; }
    QVariantList sorts() const { return m_sorts; }

signals:
    void qChanged();
    void sortChanged();
    void sectionsChanged();

protected:
    void startPage() override;
    VideoQuery makeQuery(const FilterState& filters, const QStringList& languages) const override;

private:
    void recompute();

    CatalogueQuery* m_channels;
    CatalogueQuery* m_categories;
    CatalogueQuery* m_collections;
    CatalogueQuery* m_speakers;
    CatalogueQuery* m_topics;
    QString m_q;
    QString m_sort = QStringLiteral("relevance");
    QVariantMap m_sections;
    QVariantList m_sorts;
};

} // namespace elmiro
