#pragma once

#include "queryelement.h"

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>

namespace elmiro {

class CatalogueQueries;
class FollowsStore;
class LibraryStore;
class PlaylistOrderStore;
class Router;
class Settings;
class Storage;
class Texts;

// The window's services a page model works with.
struct PageServices {
    CatalogueQueries* queries = nullptr;
    Texts* texts = nullptr;
    Settings* settings = nullptr;
    LibraryStore* library = nullptr;
    Router* router = nullptr;
    Storage* storage = nullptr;
    FollowsStore* follows = nullptr;
    PlaylistOrderStore* order = nullptr;
};

// The base of the pages' models: a typed object a page (or a card) instantiates with its inputs as
// properties, which owns the page's catalogue queries and hands out what the page shows
// as notifying properties. It finds its window's services once QML has built it; a test
// gives them with `attach`.
// Derived models name their base with its namespace (`elmiro::PageModel`): the QML
// compiler learns a type's base from that name, and compiles bindings to its
// properties only when it can follow the chain.
class PageModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ANONYMOUS
    Q_INTERFACES(QQmlParserStatus)

public:
    explicit PageModel(QObject* parent = nullptr);

    void attach(const PageServices& services);
    bool isAttached() const { return m_attached; }

    // The window's services are known from the start, so outputs made from the inputs
    // alone (a feed's query) are right before any query of the page subscribes; the
    // model starts once QML has set its inputs.
    void classBegin() override;
    void componentComplete() override;

protected:
    // Called once the services are known: subscribe the queries, compute the outputs.
    virtual void start() = 0;
    // The window's services; known before the model starts when QML builds it.
    const PageServices& services() const { return m_services; }
    // A query owned by the model; it runs once the model has started.
    CatalogueQuery* addQuery(const QString& name, const QVariant& params = {}, bool enabled = true);

private:
    bool findServices();

    PageServices m_services;
    QList<CatalogueQuery*> m_pending;
    bool m_attached = false;
};

} // namespace elmiro
