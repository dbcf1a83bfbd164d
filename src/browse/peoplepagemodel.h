#pragma once

#include "taglistpagemodel.h"

namespace elmiro {

// The speakers page: speakers counted in the viewer's video languages, in groups by
// series, sorted by name or by videos, narrowed by the search text; the chosen group
// lives in the address as "g".
class PeoplePageModel : public elmiro::TagListPageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // [{key, title, count, speakers: [{slug, title, listName, initial, countText, link}]}]
    Q_PROPERTY(QVariantList groups READ groups NOTIFY listChanged FINAL)
    // [{key, label, count}]: "All" and one per group, when there is more than one group.
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY listChanged FINAL)
    Q_PROPERTY(QString selected READ selected NOTIFY listChanged FINAL) // "" for all
    Q_PROPERTY(bool searchable READ isSearchable NOTIFY listChanged FINAL)

public:
    explicit PeoplePageModel(QObject* parent = nullptr);

    QVariantList groups() const { return m_groups; }
    QVariantList tabs() const { return m_tabs; }
    QString selected() const { return m_selected; }
    bool isSearchable() const { return m_searchable; }

    // Shows one group ("" for all), replacing the address.
    Q_INVOKABLE void selectGroup(const QString& key);

protected:
    void start() override;
    void recompute() override;

private:
    QVariantList m_groups;
    QVariantList m_tabs;
    QString m_selected;
    bool m_searchable = false;
};

} // namespace elmiro
