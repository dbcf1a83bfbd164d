/*
 * Turns the answer of the categories query into tiles for the page. The constructor registers the
 * query, start() subscribes to it, and a state change rebuilds the whole list.
 */
#include "categoriespagemodel.h"

#include "entities.h"
#include "pagerules.h"
#include "queryelement.h"
#include "router.h"
#include "vocabulary.h"

namespace elmiro {

CategoriesPageModel::CategoriesPageModel(QObject* parent)
    : PageModel(parent)
    , m_query(addQuery(QStringLiteral("categories")))
{
}

void CategoriesPageModel::start()
{
    // Titles follow the interface language: the query reads its answer again then.
    connect(m_query, &CatalogueQuery::stateChanged, this, &CategoriesPageModel::recompute);
    // Covers data the query already holds, for which no further signal need come.
    recompute();
}

void CategoriesPageModel::recompute()
{
    QList<CategoryTile> out;
    for (const Category& c : categoriesByOrder(fromVariantList<Category>(m_query->data())))
        out.append({c.slug, c.title, categoryIcon(c.slug), entityAddress(QStringLiteral("category"), c.slug)});
    // Compares all four fields in order, so a changed title alone still notifies the views.
    if (out == m_categories)
        return;
    m_categories = out;
    emit categoriesChanged();
}

} // namespace elmiro
