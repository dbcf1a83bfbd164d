#pragma once

#include "choicerow.h"
#include "pagemodel.h"

#include <QList>
#include <QStringList>

namespace elmiro {

// The choices of the filter bar's chips: the fixed ones in the interface language, the
// viewer's video languages, and the catalogue's categories and channels. Each list
// starts with its "any" choice. A choice's value is a code, a slug or an id as the filter
// state holds it, or a period's hours in decimal.
class FilterOptionsModel : public elmiro::PageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // The chips the bar shows; the channels are read only when their chip shows.
    Q_PROPERTY(QStringList kinds READ kinds WRITE setKinds NOTIFY inputsChanged FINAL)
    // The categories offered, once set (a channel's own); every category while unset.
    Q_PROPERTY(QStringList categorySlugs READ categorySlugs WRITE setCategorySlugs NOTIFY inputsChanged FINAL)
    Q_PROPERTY(bool noUpcoming READ noUpcoming WRITE setNoUpcoming NOTIFY inputsChanged FINAL)

    Q_PROPERTY(QList<elmiro::ChoiceRow> periods READ periods NOTIFY optionsChanged FINAL)
    Q_PROPERTY(QList<elmiro::ChoiceRow> languages READ languages NOTIFY optionsChanged FINAL)
    Q_PROPERTY(QList<elmiro::ChoiceRow> categories READ categories NOTIFY optionsChanged FINAL)
    Q_PROPERTY(QList<elmiro::ChoiceRow> channels READ channels NOTIFY optionsChanged FINAL)
    Q_PROPERTY(QList<elmiro::ChoiceRow> durations READ durations NOTIFY optionsChanged FINAL)
    Q_PROPERTY(QStringList contentTypes READ contentTypes NOTIFY optionsChanged FINAL)

public:
    explicit FilterOptionsModel(QObject* parent = nullptr);

    QStringList kinds() const { return m_kinds; }
    void setKinds(const QStringList& kinds);
    QStringList categorySlugs() const { return m_categorySlugs; }
    void setCategorySlugs(const QStringList& slugs);
    bool noUpcoming() const { return m_noUpcoming; }
    void setNoUpcoming(bool on);
    // Whether the bar shows the chip of `kind`.
    Q_INVOKABLE bool offers(const QString& kind) const { return m_kinds.contains(kind); }

    QList<ChoiceRow> periods() const { return m_options.periods; }
    QList<ChoiceRow> languages() const { return m_options.languages; }
    QList<ChoiceRow> categories() const { return m_options.categories; }
    QList<ChoiceRow> channels() const { return m_options.channels; }
    QList<ChoiceRow> durations() const { return m_options.durations; }
    QStringList contentTypes() const { return m_options.contentTypes; }

signals:
    void inputsChanged();
    void optionsChanged();

protected:
    void start() override;

private:
    // Every list the chips read, published together.
    struct Options {
        QList<ChoiceRow> periods;
        QList<ChoiceRow> languages;
        QList<ChoiceRow> categories;
        QList<ChoiceRow> channels;
        QList<ChoiceRow> durations;
        QStringList contentTypes;
        bool operator==(const Options&) const = default;
    };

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
    Options m_options;
};

} // namespace elmiro
