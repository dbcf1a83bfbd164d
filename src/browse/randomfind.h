#pragma once

#include "entities.h"
#include "querycache.h"
#include "windowobject.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

#include <memory>
#include <optional>

namespace elmiro {

class CatalogueQueries;
class Settings;

// The home page's random find: one drawn video per set of video languages that never
// goes stale, so it stays while the viewer comes and goes; `another()` draws again.
class RandomFind : public elmiro::WindowObject {
    Q_OBJECT
    QML_ELEMENT
    // Whether a video was found, and the video (an empty one while none is).
    Q_PROPERTY(bool hasVideo READ hasVideo NOTIFY changed FINAL)
    Q_PROPERTY(elmiro::Video video READ video NOTIFY changed FINAL)
    Q_PROPERTY(bool isFetching READ isFetching NOTIFY changed FINAL)

public:
    explicit RandomFind(QObject* parent = nullptr);
    ~RandomFind() override;

    // For C++ use and tests: the collaborators to work with instead of the window's.
    void attach(CatalogueQueries* queries, Settings* settings);

    bool hasVideo() const { return found().has_value(); }
    Video video() const { return found().value_or(Video()); }
    bool isFetching() const;
    Q_INVOKABLE void another();

signals:
    void changed();

private:
    void takeServices(const WindowSession& session) override;
    void start() override;
    void resubscribe();
    std::optional<Video> found() const;

    QPointer<Settings> m_settings;
    std::unique_ptr<QuerySubscription> m_sub;
    QMetaObject::Connection m_entryConnection;
};

} // namespace elmiro
