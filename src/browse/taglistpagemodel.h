#pragma once

#include "choicerow.h"
#include "entities.h"
#include "pagemodel.h"

#include <QList>

namespace elmiro {

// The base of the speakers' and topics' pages: one kind of tag counted in the viewer's
// video languages, a sort order kept per list ("name" or "videos"), the search text. A
// derived model builds what its page shows in `recompute`, called on every change.
class TagListPageModel : public elmiro::PageModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged FINAL)
    Q_PROPERTY(QString sort READ sort WRITE setSort NOTIFY sortChanged FINAL)
    Q_PROPERTY(QList<elmiro::ChoiceRow> sortOptions READ sortOptions NOTIFY listChanged FINAL)
    Q_PROPERTY(elmiro::CatalogueQuery* query READ query CONSTANT FINAL)
    // Whether the catalogue has none of these tags at all (rather than none matching).
    Q_PROPERTY(bool catalogueEmpty READ isCatalogueEmpty NOTIFY listChanged FINAL)

public:
    QString searchText() const { return m_search; }
    void setSearchText(const QString& text);
    QString sort() const { return m_sort; }
    void setSort(const QString& sort);
    QList<ChoiceRow> sortOptions() const;
    CatalogueQuery* query() const { return m_query; }
    bool isCatalogueEmpty() const { return m_catalogueEmpty; }

signals:
    void searchTextChanged();
    void sortChanged();
    void listChanged();

protected:
    // `kind`: "person" or "topic"; `sortKey`: where the order is kept.
    TagListPageModel(const QString& kind, const QString& sortKey, QObject* parent);
    void start() override;
    virtual void recompute() = 0;
    // The tags counted in the viewer's video languages (those with none there left out);
    // also notes whether the catalogue has any.
    QList<Tag> countedTags();
    QString translate(const QString& key, const QVariantMap& values = {}) const;

private:
    CatalogueQuery* m_query;
    QString m_sortKey;
    QString m_search;
    QString m_sort = QStringLiteral("name");
    bool m_catalogueEmpty = true;
};

} // namespace elmiro
