#pragma once

#include "querycache.h"

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QVariant>

#include <memory>

namespace elmiro {

class CatalogueQueries;
class Settings;

// The home page's random find: one drawn video per set of video languages that never
// goes stale, so it stays while the viewer comes and goes; `another()` draws again.
class RandomFind : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QVariant video READ video NOTIFY changed FINAL) // a video or null
    Q_PROPERTY(bool isFetching READ isFetching NOTIFY changed FINAL)

public:
    explicit RandomFind(QObject* parent = nullptr);
    ~RandomFind() override;

    // For C++ use and tests.
    void setup(CatalogueQueries* queries, Settings* settings);

    QVariant video() const;
    bool isFetching() const;
    Q_INVOKABLE void another();

    void classBegin() override {}
    void componentComplete() override;

signals:
    void changed();

private:
    void resubscribe();

    CatalogueQueries* m_queries = nullptr;
    std::unique_ptr<QuerySubscription> m_sub;
    QMetaObject::Connection m_entryConnection;
};

} // namespace elmiro
