#pragma once

#include "taglistpagemodel.h"

namespace elmiro {

// The topics page: every topic counted in the viewer's video languages, sorted by title
// or by videos, narrowed by the search text.
class TopicsPageModel : public elmiro::TagListPageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // [{slug, title, icon, countText, link}]
    Q_PROPERTY(QVariantList topics READ topics NOTIFY listChanged FINAL)

public:
    explicit TopicsPageModel(QObject* parent = nullptr);

    QVariantList topics() const { return m_topics; }

protected:
    void recompute() override;

private:
    QVariantList m_topics;
};

} // namespace elmiro
