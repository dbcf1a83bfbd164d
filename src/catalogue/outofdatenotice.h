#pragma once

#include <QObject>
#include <QQmlEngine>

namespace elmiro {

class QueryCache;

// What a window says while it shows catalogue data kept from an earlier start that the
// service could not refresh: that it may be out of date, with "Try again".
class OutOfDateNotice : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool shown READ isShown NOTIFY shownChanged FINAL)

public:
    explicit OutOfDateNotice(QueryCache& cache, QObject* parent = nullptr);
    static OutOfDateNotice* create(QQmlEngine* engine, QJSEngine*);

    bool isShown() const;
    // Asks the service again at once for everything in use that is out of date.
    Q_INVOKABLE void tryAgain();

signals:
    void shownChanged();

private:
    QueryCache& m_cache;
};

} // namespace elmiro
