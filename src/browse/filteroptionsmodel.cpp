#include "filteroptionsmodel.h"

#include "entities.h"
#include "feedrules.h"
#include "queryelement.h"
#include "settings.h"
#include "texts.h"

namespace elmiro {

namespace {

QVariant option(const QVariant& value, const QString& text)
{
    return QVariant::fromValue(FilterOption{value, text});
}

} // namespace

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
    m_channels->setEnabled(m_kinds.contains(QStringLiteral("channel")));
    const Texts* texts = services().texts;
    if (!m_started || !texts)
        return;
    const auto t = [texts](const char* key) { return texts->translate(QLatin1StringView(key)); };

    QVariantList periods{option(0, t("filters.anyTime")), option(168, t("filters.week")),
                         option(720, t("filters.month")), option(8760, t("filters.year"))};

    QVariantList languages{option(QString(), t("filters.anyLanguage"))};
    if (const Settings* settings = services().settings)
        for (const QString& code : settings->contentLanguages())
            languages.append(option(code, texts->translate(QStringLiteral("languages.") + code)));

    QVariantList categories{option(QString(), t("common.anyCategory"))};
    bool hasShorts = false;
    if (m_categories->status() == u"success") {
        for (const Category& c : fromVariantList<Category>(m_categories->data())) {
            hasShorts = hasShorts || c.slug == u"shorts";
            if (!m_restrictCategories || m_categorySlugs.contains(c.slug))
                categories.append(option(c.slug, c.title));
        }
    }

    QVariantList channels{option(QString(), t("common.anyChannel"))};
    if (m_channels->status() == u"success")
        for (const Channel& c : fromVariantList<Channel>(m_channels->data()))
            channels.append(option(c.id, c.title));

    QVariantList durations{option(QString(), t("filters.anyDuration")),
                           option(QStringLiteral("short"), t("filters.durationShort")),
                           option(QStringLiteral("medium"), t("filters.durationMedium")),
                           option(QStringLiteral("long"), t("filters.durationLong"))};

    const QStringList types = offeredContentTypes(hasShorts, m_noUpcoming);

    if (periods == m_periods && languages == m_languages && categories == m_categoryOptions
        && channels == m_channelOptions && durations == m_durations && types == m_contentTypes)
        return;
    m_periods = periods;
    m_languages = languages;
    m_categoryOptions = categories;
    m_channelOptions = channels;
    m_durations = durations;
    m_contentTypes = types;
    emit optionsChanged();
}

} // namespace elmiro
