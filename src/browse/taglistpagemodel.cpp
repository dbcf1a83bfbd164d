/*
 * Holds what the tag list pages share: reading and storing the sort order, and counting tags by
 * language. start loads the order before connecting the query, language and settings signals to
 * the derived recompute, then runs it once. The setters skip recompute until the model is
 * attached, because start makes that first pass.
 */
#include "taglistpagemodel.h"

#include "peoplerules.h"
#include "queryelement.h"
#include "settings.h"
#include "storage.h"
#include "texts.h"

#include <QJsonValue>

namespace elmiro {

TagListPageModel::TagListPageModel(const QString& kind, const QString& sortKey, QObject* parent)
    : PageModel(parent)
    , m_query(addQuery(QStringLiteral("tags"), kind))
    , m_sortKey(sortKey)
{
}

void TagListPageModel::start()
{
    if (Storage* storage = services().storage) {
        // The undefined default tells a missing order from a stored one: a missing order leaves no
        // damage mark.
        const QJsonValue stored = storage->readStored(m_sortKey, QJsonValue(QJsonValue::Undefined));
        m_sort = readSortOrder(stored.toString());
        // A stored value that reading had to alter is marked: the number 5 reads as an empty text,
        // and a text never equals a number.
        if (!stored.isUndefined() && stored != QJsonValue(m_sort))
            storage->markDamaged(m_sortKey);
    }
    emit sortChanged();
    const auto again = [this] { recompute(); };
    connect(m_query, &CatalogueQuery::stateChanged, this, again);
    if (services().texts)
        connect(services().texts, &Texts::languageChanged, this, again);
    if (services().settings)
        connect(services().settings, &Settings::contentLanguagesChanged, this, again);
    recompute();
}

void TagListPageModel::setSearchText(const QString& text)
{
    if (m_search == text)
        return;
    m_search = text;
    emit searchTextChanged();
    if (isAttached())
        recompute();
}

void TagListPageModel::setSort(const QString& sort)
{
    // Normalised first, so the comparison and the stored value both use the order as readSortOrder
    // gives it.
    const QString order = readSortOrder(sort);
    if (m_sort == order)
        return;
    m_sort = order;
    if (Storage* storage = services().storage)
        storage->writeStored(m_sortKey, order);
    emit sortChanged();
    if (isAttached())
        recompute();
}

QList<ChoiceRow> TagListPageModel::sortOptions() const
{
    return {{QStringLiteral("name"), translate(QStringLiteral("people.sortName"))},
            {QStringLiteral("videos"), translate(QStringLiteral("people.sortVideos"))}};
}

QList<Tag> TagListPageModel::countedTags()
{
    QStringList languages =
        services().settings ? services().settings->contentLanguages() : QStringList();
    languages << QStringLiteral("und");
    const QList<Tag> all = fromVariantList<Tag>(m_query->data());
    // Taken from the full list, so it stays false when tags exist but none count in the chosen
    // languages.
    m_catalogueEmpty = all.isEmpty();
    QList<Tag> counted;
    for (const Tag& t : all)
        if (const auto c = countInLanguages(t, languages))
            counted.append(*c);
    return counted;
}

QString TagListPageModel::translate(const QString& key, const QVariantMap& values) const
{
    return services().texts ? services().texts->translate(key, values) : QString();
}

} // namespace elmiro
