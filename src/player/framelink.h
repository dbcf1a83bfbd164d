#pragma once

#include "framehost.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QUrl>

namespace elmiro::player {

// The one object our host page reaches over the web channel. It tells the page which
// frame to show and what to post to it, and passes the frame's messages to the frame host.
// The page gets nothing else of the application: no object-valued properties here.
class FramePageSide : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString frameAddress READ frameAddress NOTIFY frameChanged FINAL)
    Q_PROPERTY(QString frameId READ frameId NOTIFY frameChanged FINAL)
    Q_PROPERTY(QString frameTitle READ frameTitle NOTIFY frameChanged FINAL)
    Q_PROPERTY(QString playerOrigin READ playerOrigin NOTIFY hostChanged FINAL)
    Q_PROPERTY(bool tabbable READ isTabbable WRITE setTabbable NOTIFY tabbableChanged FINAL)
    // The rounding of the picture's top and bottom corners, in pixels: the page draws it,
    // so that the window shows the web view's frames as they come, with nothing over them.
    Q_PROPERTY(double topRadius READ topRadius NOTIFY cornersChanged FINAL)
    Q_PROPERTY(double bottomRadius READ bottomRadius NOTIFY cornersChanged FINAL)

public:
    explicit FramePageSide(QObject* parent = nullptr);

    FrameHost* host() const { return m_host; }
    void setHost(FrameHost* host);
    QString frameAddress() const { return m_host ? m_host->frameAddress() : QString(); }
    QString frameId() const { return m_host ? m_host->frameId() : QString(); }
    QString frameTitle() const { return m_host ? m_host->frameTitle() : QString(); }
    QString playerOrigin() const { return m_host ? m_host->playerOrigin() : QString(); }
    bool isTabbable() const { return m_tabbable; }
    void setTabbable(bool on);
    double topRadius() const { return m_topRadius; }
    double bottomRadius() const { return m_bottomRadius; }
    void setCorners(double top, double bottom);

    // From the page: the frame it made, and each message that passed its filter. A message
    // comes over the web channel as the frame posted it, any JSON value, so `data` is
    // untyped until the host reads its fields.
    Q_INVOKABLE void created(const QString& frameId);
    Q_INVOKABLE void receive(const QString& origin, const QString& frameId, const QVariant& data);

signals:
    void hostChanged();
    void frameChanged();
    void tabbableChanged();
    void cornersChanged();
    void post(const QString& frameId, const QJsonObject& envelope);

private:
    QPointer<FrameHost> m_host;
    bool m_tabbable = true;
    double m_topRadius = 0;
    double m_bottomRadius = 0;
};

// The web view's side of a frame host: which host it serves, the object it gives to our
// host page over the web channel, and what becomes of the frame when the view loses the
// page.
class PlayerFrameLink : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(elmiro::player::FrameHost* host READ host WRITE setHost NOTIFY hostChanged FINAL)
    Q_PROPERTY(bool tabbable READ isTabbable WRITE setTabbable NOTIFY tabbableChanged FINAL)
    Q_PROPERTY(double topRadius READ topRadius WRITE setTopRadius NOTIFY cornersChanged FINAL)
    Q_PROPERTY(double bottomRadius READ bottomRadius WRITE setBottomRadius NOTIFY cornersChanged FINAL)
    Q_PROPERTY(QObject* pageSide READ pageSide CONSTANT FINAL)
    Q_PROPERTY(QUrl page READ page CONSTANT FINAL)

public:
    explicit PlayerFrameLink(QObject* parent = nullptr);
    // Goes with its view: once the engine has let go of the view's page, the memory it
    // freed goes back to the system.
    ~PlayerFrameLink() override;
    static constexpr int kTrimDelayMs = 2000;

    FrameHost* host() const { return m_page->host(); }
    void setHost(FrameHost* host);
    bool isTabbable() const { return m_page->isTabbable(); }
    void setTabbable(bool on);
    double topRadius() const { return m_page->topRadius(); }
    void setTopRadius(double radius) { m_page->setCorners(radius, bottomRadius()); }
    double bottomRadius() const { return m_page->bottomRadius(); }
    void setBottomRadius(double radius) { m_page->setCorners(topRadius(), radius); }
    QObject* pageSide() const { return m_page; }
    // Our host page, the one address the view's main frame shows.
    QUrl page() const;

    // The view's address changed; anything but our page means the page is gone.
    Q_INVOKABLE void addressChanged(const QUrl& url);
    // The page's process ended.
    Q_INVOKABLE void pageEnded();

signals:
    void hostChanged();
    void tabbableChanged();
    void cornersChanged();
    // The view is to load our page (again).
    void pageWanted();

private:
    FramePageSide* m_page;
};

} // namespace elmiro::player
