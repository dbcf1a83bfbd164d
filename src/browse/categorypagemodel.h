#pragma once

#include "feedpagemodel.h"

#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace elmiro {

// One category's feed. The feed runs as soon as the slug is known, before the categories.
class CategoryPageModel : public elmiro::FeedPageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString slug READ slug WRITE setSlug NOTIFY slugChanged FINAL)
    // The category's title, or a non-breaking space while it is not known.
    Q_PROPERTY(QString title READ title NOTIFY viewChanged FINAL)
    // The categories are known and this slug is not among them.
    Q_PROPERTY(bool unknown READ isUnknown NOTIFY viewChanged FINAL)

public:
    explicit CategoryPageModel(QObject* parent = nullptr);

    QString slug() const { return m_slug; }
    void setSlug(const QString& slug);
    QString title() const { return m_title; }
    bool isUnknown() const { return m_unknown; }

signals:
    void slugChanged();
    void viewChanged();

protected:
    void startPage() override;
    VideoQuery makeQuery(const FilterState& filters, const QStringList& languages) const override;

private:
    void recompute();

    CatalogueQuery* m_categories;
    QString m_slug;
    QString m_title = QStringLiteral("\u00a0");
    bool m_unknown = false;
};

} // namespace elmiro
