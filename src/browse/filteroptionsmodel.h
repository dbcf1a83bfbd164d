#pragma once

#include "pagemodel.h"

#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace elmiro {

// One choice of a filter chip: the filter's value and its text in the interface language.
struct FilterOption {
    Q_GADGET
    QML_VALUE_TYPE(filterOption)
    // A period's hours (a number) or a code or id (a string), as the filter state holds
    // them; the chip compares it with the state's field, so it keeps the field's type.
    Q_PROPERTY(QVariant value MEMBER value FINAL)
    Q_PROPERTY(QString text MEMBER text FINAL)

public:
    QVariant value;
    QString text;
    bool operator==(const FilterOption&) const = default;
};

// The choices of the filter bar's chips: the fixed ones in the interface language, the
// viewer's video languages, and the catalogue's categories and channels. Each list
// starts with its "any" choice.
class FilterOptionsModel : public elmiro::PageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // The chips the bar shows; the channels are read only when their chip shows.
    Q_PROPERTY(QStringList kinds READ kinds WRITE setKinds NOTIFY inputsChanged FINAL)
    // The categories offered, once set (a channel's own); every category while unset.
    Q_PROPERTY(QStringList categorySlugs READ categorySlugs WRITE setCategorySlugs NOTIFY inputsChanged FINAL)
    Q_PROPERTY(bool noUpcoming READ noUpcoming WRITE setNoUpcoming NOTIFY inputsChanged FINAL)

    // Lists of FilterOption.
    Q_PROPERTY(QVariantList periods READ periods NOTIFY optionsChanged FINAL)
    Q_PROPERTY(QVariantList languages READ languages NOTIFY optionsChanged FINAL)
    Q_PROPERTY(QVariantList categories READ categories NOTIFY optionsChanged FINAL)
    Q_PROPERTY(QVariantList channels READ channels NOTIFY optionsChanged FINAL)
    Q_PROPERTY(QVariantList durations READ durations NOTIFY optionsChanged FINAL)
    Q_PROPERTY(QStringList contentTypes READ contentTypes NOTIFY optionsChanged FINAL)

public:
    explicit FilterOptionsModel(QObject* parent = nullptr);

    QStringList kinds() const { return m_kinds; }
    void setKinds(const QStringList& kinds);
    QStringList categorySlugs() const { return m_categorySlugs; }
    void setCategorySlugs(const QStringList& slugs);
    bool noUpcoming() const { return m_noUpcoming; }
    void setNoUpcoming(bool on);

    QVariantList periods() const { return m_periods; }
    QVariantList languages() const { return m_languages; }
    QVariantList categories() const { return m_categoryOptions; }
    QVariantList channels() const { return m_channelOptions; }
    QVariantList durations() const { return m_durations; }
    QStringList contentTypes() const { return m_contentTypes; }

signals:
    void inputsChanged();
    void optionsChanged();

protected:
    void start() override;

private:
    void recompute();

    CatalogueQuery* m_categories;
    CatalogueQuery* m_channels;
    QStringList m_kinds{QStringLiteral("language"), QStringLiteral("category"),
                        QStringLiteral("channel"), QStringLiteral("duration"),
                        QStringLiteral("contentType")};
    QStringList m_categorySlugs;
    bool m_restrictCategories = false;
    bool m_noUpcoming = false;
    bool m_started = false;
    QVariantList m_periods;
    QVariantList m_languages;
    QVariantList m_categoryOptions;
    QVariantList m_channelOptions;
    QVariantList m_durations;
    QStringList m_contentTypes;
};

} // namespace elmiro
