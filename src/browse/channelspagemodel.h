#pragma once

#include "entities.h"
#include "pagemodel.h"

namespace elmiro {

// The channels page: the catalogue's channels, filtered by name while the filter box
// shows (more than twelve channels), and the count line above them.
class ChannelsPageModel : public elmiro::PageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString filterText READ filterText WRITE setFilterText NOTIFY filterTextChanged FINAL)
    Q_PROPERTY(elmiro::CatalogueQuery* query READ query CONSTANT FINAL)
    Q_PROPERTY(bool searchable READ isSearchable NOTIFY shownChanged FINAL)
    Q_PROPERTY(int total READ total NOTIFY shownChanged FINAL)
    Q_PROPERTY(QList<elmiro::Channel> channels READ channels NOTIFY shownChanged FINAL)
    Q_PROPERTY(QString description READ description NOTIFY shownChanged FINAL)

public:
    explicit ChannelsPageModel(QObject* parent = nullptr);

    QString filterText() const { return m_filterText; }
    void setFilterText(const QString& text);
    CatalogueQuery* query() const { return m_query; }
    bool isSearchable() const { return m_view.searchable; }
    int total() const { return m_view.total; }
    QList<Channel> channels() const { return m_view.channels; }
    QString description() const { return m_view.description; }

signals:
    void filterTextChanged();
    void shownChanged();

protected:
    void start() override;

private:
    // What the page shows, worked out together from the answer, the filter and the language.
    struct View {
        bool searchable = false;
        int total = 0;
        QList<Channel> channels;
        QString description;
        bool operator==(const View&) const = default;
    };

    void recompute();

    CatalogueQuery* m_query;
    QString m_filterText;
    View m_view;
};

} // namespace elmiro
