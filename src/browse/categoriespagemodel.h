#pragma once

#include "pagemodel.h"

#include <QVariantList>

namespace elmiro {

// The categories page: every category in the editors' order, in the interface language,
// each with its icon and address.
class CategoriesPageModel : public elmiro::PageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(elmiro::CatalogueQuery* query READ query CONSTANT FINAL)
    // [{slug, title, icon, link}]
    Q_PROPERTY(QVariantList categories READ categories NOTIFY categoriesChanged FINAL)

public:
    explicit CategoriesPageModel(QObject* parent = nullptr);

    CatalogueQuery* query() const { return m_query; }
    QVariantList categories() const { return m_categories; }

signals:
    void categoriesChanged();

protected:
    void start() override;

private:
    void recompute();

    CatalogueQuery* m_query;
    QVariantList m_categories;
};

} // namespace elmiro
