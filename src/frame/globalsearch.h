#pragma once

#include <QObject>
#include <QQmlEngine>

#include <optional>

namespace elmiro {

class Router;

// The search field of the top bar. It shows the query while the search page is open and
// is emptied when the viewer leaves it or the query changes; submitting trims the text,
// ignores blanks, and opens the search page, replacing the entry when already there.
class GlobalSearch : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged FINAL)

public:
    GlobalSearch(Router& router, QObject* parent);
    static GlobalSearch* create(QQmlEngine* engine, QJSEngine*);

    // The search page's location for a typed query; nothing for blanks.
    static std::optional<QString> searchLocation(const QString& typed);

    QString text() const { return m_text; }
    void setText(const QString& text);

    Q_INVOKABLE bool submit(const QString& typed);
    Q_INVOKABLE void clear() { setText({}); }

signals:
    void textChanged();

private:
    void follow();

    Router& m_router;
    QString m_text;
    bool m_onSearch = false;
    QString m_query;
};

} // namespace elmiro
