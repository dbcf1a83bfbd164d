/*
 * Declares a page model whose matches and sort labels live in one struct that is replaced as a
 * whole, so the getters read from a single pass. Text and sort order are inputs kept outside it,
 * each with its own signal. The feed's query is made from the same two inputs through makeQuery.
 */
#pragma once

#include "choicerow.h"
#include "entities.h"
#include "feedpagemodel.h"
#include "pagerules.h"

#include <QList>

namespace elmiro {

// The results of the top bar's search: matching categories, speakers, topics, collections
// and channels above a feed of videos.
class SearchPageModel : public elmiro::FeedPageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString q READ q WRITE setQ NOTIFY qChanged FINAL)
    Q_PROPERTY(QString sort READ sort WRITE setSort NOTIFY sortChanged FINAL)
    // What matched, section by section; `any` is whether anything did.
    Q_PROPERTY(QList<elmiro::Category> categories READ categories NOTIFY sectionsChanged FINAL)
    Q_PROPERTY(QList<elmiro::Tag> speakers READ speakers NOTIFY sectionsChanged FINAL)
    Q_PROPERTY(QList<elmiro::Tag> topics READ topics NOTIFY sectionsChanged FINAL)
    Q_PROPERTY(QList<elmiro::Collection> collections READ collections NOTIFY sectionsChanged FINAL)
    Q_PROPERTY(QList<elmiro::Channel> channels READ channels NOTIFY sectionsChanged FINAL)
    Q_PROPERTY(bool any READ any NOTIFY sectionsChanged FINAL)
    // The orders in the interface language.
    Q_PROPERTY(QList<elmiro::ChoiceRow> sorts READ sorts NOTIFY sectionsChanged FINAL)

public:
    explicit SearchPageModel(QObject* parent = nullptr);

    QString q() const { return m_q; }
    // Stores the text trimmed, so q can read back shorter than what was written.
    void setQ(const QString& q);
    QString sort() const { return m_sort; }
    void setSort(const QString& sort);
    QList<Category> categories() const { return m_shown.sections.categories; }
    QList<Tag> speakers() const { return m_shown.sections.speakers; }
    QList<Tag> topics() const { return m_shown.sections.topics; }
    QList<Collection> collections() const { return m_shown.sections.collections; }
    QList<Channel> channels() const { return m_shown.sections.channels; }
    bool any() const { return !m_shown.sections.isEmpty(); }
    QList<ChoiceRow> sorts() const { return m_shown.sorts; }

signals:
    void qChanged();
    void sortChanged();
    // One signal covers the five sections, any and sorts, as they are replaced together.
    void sectionsChanged();

protected:
    void startPage() override;
    VideoQuery makeQuery(const FilterState& filters, const QStringList& languages) const override;

private:
    // What the page shows above its feed, published together.
    struct Shown {
        SearchSections sections;
        QList<ChoiceRow> sorts;
        // Lets recompute drop a result equal to the shown one; a field added here joins the
        // comparison by itself.
        bool operator==(const Shown&) const = default;
    };

    void recompute();

    // Set once from addQuery in the constructor; recompute reads their data, and startPage listens
    // to their state.
    CatalogueQuery* m_channels;
    CatalogueQuery* m_categories;
    CatalogueQuery* m_collections;
    CatalogueQuery* m_speakers;
    CatalogueQuery* m_topics;
    QString m_q;
    // This starting value does not go through setSort's check, so it must be kept in step with
    // searchSorts() by hand.
    QString m_sort = QStringLiteral("relevance");
    Shown m_shown;
};

} // namespace elmiro
