/*
 * Builds the choices behind the filter bar's chips from fixed texts, the viewer's content
 * languages and two catalogue queries. The setters and the signals connected in start all lead to
 * recompute, which builds every list anew and publishes them together, and only when something
 * differs. Nothing is published before start has run.
 */
#include "filteroptionsmodel.h"

#include "entities.h"
#include "feedrules.h"
#include "queryelement.h"
#include "settings.h"
#include "texts.h"

namespace elmiro {

FilterOptionsModel::FilterOptionsModel(QObject* parent)
    : PageModel(parent)
    , m_categories(addQuery(QStringLiteral("categories")))
    , m_channels(addQuery(QStringLiteral("channels")))
{
}

void FilterOptionsModel::setKinds(const QStringList& kinds)
{
    if (m_kinds == kinds)
        return;
    m_kinds = kinds;
    emit inputsChanged();
    recompute();
}

void FilterOptionsModel::setCategorySlugs(const QStringList& slugs)
{
    // The flag is part of the test so that a first call with an empty list gets through, though
    // the stored list is empty already. From then on an empty list leaves just the "any" choice,
    // unlike a list that was never set.
    if (m_restrictCategories && m_categorySlugs == slugs)
        return;
    m_categorySlugs = slugs;
    m_restrictCategories = true;
    emit inputsChanged();
    recompute();
}

void FilterOptionsModel::setNoUpcoming(bool on)
{
    if (m_noUpcoming == on)
        return;
    m_noUpcoming = on;
    emit inputsChanged();
    recompute();
}

void FilterOptionsModel::start()
{
    // Set before the call to recompute below, which would otherwise return early.
    m_started = true;
    connect(m_categories, &CatalogueQuery::stateChanged, this, &FilterOptionsModel::recompute);
    connect(m_channels, &CatalogueQuery::stateChanged, this, &FilterOptionsModel::recompute);
    if (Texts* texts = services().texts)
        connect(texts, &Texts::languageChanged, this, &FilterOptionsModel::recompute);
    if (Settings* settings = services().settings)
        connect(settings, &Settings::contentLanguagesChanged, this,
                &FilterOptionsModel::recompute);
    recompute();
}

void FilterOptionsModel::recompute()
{
    // Stands before the early return, so the channels query follows kinds even when a setter runs
    // before start.
    m_channels->setEnabled(m_kinds.contains(QStringLiteral("channel")));
    const Texts* texts = services().texts;
    if (!m_started || !texts)
        return;
    const auto t = [texts](const char* key) { return texts->translate(QLatin1StringView(key)); };

    Options next;
    next.periods = {{QStringLiteral("0"), t("filters.anyTime")},
                    {QStringLiteral("168"), t("filters.week")},
                    {QStringLiteral("720"), t("filters.month")},
                    {QStringLiteral("8760"), t("filters.year")}};

    next.languages = {{QString(), t("filters.anyLanguage")}};
    if (const Settings* settings = services().settings)
        for (const QString& code : settings->contentLanguages())
            next.languages.append({code, texts->translate(QStringLiteral("languages.") + code)});

    next.categories = {{QString(), t("common.anyCategory")}};
    bool hasShorts = false;
    if (m_categories->status() == QueryStatus::Success) {
        for (const Category& c : fromVariantList<Category>(m_categories->data())) {
            // Noted before the restriction is applied, so a page whose own categories lack
            // "shorts" still offers that type if the catalogue has it. Until the categories have
            // loaded it is not offered.
            hasShorts = hasShorts || c.slug == u"shorts";
            if (!m_restrictCategories || m_categorySlugs.contains(c.slug))
                next.categories.append({c.slug, c.title});
        }
    }

    next.channels = {{QString(), t("common.anyChannel")}};
    if (m_channels->status() == QueryStatus::Success)
        for (const Channel& c : fromVariantList<Channel>(m_channels->data()))
            next.channels.append({c.id, c.title});

    next.durations = {{QString(), t("filters.anyDuration")},
                      {QStringLiteral("short"), t("filters.durationShort")},
                      {QStringLiteral("medium"), t("filters.durationMedium")},
                      {QStringLiteral("long"), t("filters.durationLong")}};

    next.contentTypes = offeredContentTypes(hasShorts, m_noUpcoming);

    // A query can change state without changing a choice; stopping here spares the chips a
    // needless refresh.
    if (next == m_options)
        return;
    m_options = next;
    emit optionsChanged();
}

} // namespace elmiro
