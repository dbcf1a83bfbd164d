#pragma once

#include "pagemodel.h"

namespace elmiro {

// A category's tile: its slug, its title in the interface language, its icon and address.
struct CategoryTile {
    Q_GADGET
    QML_VALUE_TYPE(categoryTile)
    Q_PROPERTY(QString slug MEMBER slug FINAL)
    Q_PROPERTY(QString title MEMBER title FINAL)
    Q_PROPERTY(QString icon MEMBER icon FINAL)
    Q_PROPERTY(QString link MEMBER link FINAL)

public:
    QString slug;
    QString title;
    QString icon;
    QString link;
    bool operator==(const CategoryTile&) const = default;
};

// The categories page: every category in the editors' order, in the interface language,
// each with its icon and address.
class CategoriesPageModel : public elmiro::PageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(elmiro::CatalogueQuery* query READ query CONSTANT FINAL)
    Q_PROPERTY(QList<elmiro::CategoryTile> categories READ categories NOTIFY categoriesChanged FINAL)

public:
    explicit CategoriesPageModel(QObject* parent = nullptr);

    CatalogueQuery* query() const { return m_query; }
    QList<CategoryTile> categories() const { return m_categories; }

signals:
    void categoriesChanged();

protected:
    void start() override;

private:
    void recompute();

    CatalogueQuery* m_query;
    QList<CategoryTile> m_categories;
};

} // namespace elmiro
