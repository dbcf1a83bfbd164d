#pragma once

#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QVariant>

namespace elmiro {

class CatalogueQueries;
class CatalogueQuery;
class WindowSession;

// The base of the objects a page (or a card) instantiates in QML: it finds its window's
// session once QML starts building it, lets the derived class take the services it works
// with from there, and starts it once QML has set its inputs. Tests and C++ give the
// collaborators with the derived class's `attach(...)`, which calls `begin`.
// An object made in an engine no session made stays idle: it never starts.
// Derived classes name their base with its namespace (`elmiro::WindowObject`): the QML
// compiler learns a type's base from that name, and compiles bindings to its properties
// only when it can follow the chain.
class WindowObject : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ANONYMOUS
    Q_INTERFACES(QQmlParserStatus)

public:
    explicit WindowObject(QObject* parent = nullptr);
    ~WindowObject() override;

    // Whether the object has its collaborators and has started.
    bool isAttached() const { return m_attached; }

    void classBegin() override;
    void componentComplete() override;

protected:
    // Takes what the object works with from its window's session; called before QML sets
    // the inputs, so outputs made from the inputs alone are right from the start.
    virtual void takeServices(const WindowSession& session) = 0;
    // Called once the collaborators are known: subscribe the queries, compute the outputs.
    virtual void start() = 0;
    // Starts the object with the given catalogue queries (null: none), once; what
    // `attach(...)` calls after it has stored the collaborators.
    void begin(CatalogueQueries* queries);
    // The catalogue queries the object's own queries run on; null before it starts.
    CatalogueQueries* catalogueQueries() const { return m_queries; }
    // A query owned by the object; it runs once the object has started.
    CatalogueQuery* addQuery(const QString& name, const QVariant& params = {}, bool enabled = true);

private:
    bool findSession();

    CatalogueQueries* m_queries = nullptr;
    QList<CatalogueQuery*> m_pending;
    bool m_found = false;
    bool m_attached = false;
};

} // namespace elmiro
