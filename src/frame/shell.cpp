/*
 * Connects the layout with pages, mounted views, the gate, the undo action and the host, and keeps
 * the item with keyboard focus in view. For the latter, scrollWith() names the page's scroll area,
 * followFocusIn() listens to the window that area is in, and showFocusedItem() reacts to each
 * focus change there. Sideways rows are moved directly, while the vertical move is only requested
 * by a signal. Parts that were not set, such as the bridge, the gate or the undo handler, are left
 * out without an error.
 */
#include "shell.h"

#include "hostbridge.h"
#include "scrolling.h"
#include "settings.h"
#include "shortcuts.h"
#include "texts.h"
#include "windowsession.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace elmiro {

namespace {
QUrl frameQml(const char* file)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Elmiro/Frame/qml/") + QLatin1StringView(file));
}
} // namespace

Shell::Shell(HostBridge* bridge, Settings& settings, Texts& texts, LinkAllowList links,
             QObject* parent)
    : QObject(parent)
    , m_bridge(bridge)
    , m_settings(settings)
    , m_texts(texts)
    , m_links(std::move(links))
{
    // The summary depends both on which languages are chosen and on the language their names are
    // shown in, so either change must refresh it.
    connect(&settings, &Settings::contentLanguagesChanged, this,
            &Shell::contentLanguagesSummaryChanged);
    connect(&texts, &Texts::languageChanged, this, &Shell::contentLanguagesSummaryChanged);
}

Shell* Shell::create(QQmlEngine* engine, QJSEngine*)
{
    return sessionService<Shell>(engine);
}

void Shell::setPage(const QString& routeName, const QUrl& qml)
{
    m_pages.insert(routeName, qml);
}

QUrl Shell::pageFor(const QString& routeName) const
{
    // Registered pages come first, so setPage() can also replace the built-in ones for "notFound"
    // and "float".
    if (const auto it = m_pages.constFind(routeName); it != m_pages.cend())
        return *it;
    if (routeName == u"notFound")
        return frameQml("NotFoundPage.qml");
    if (routeName == u"float")
        return frameQml("FloatPlaceholder.qml");
    return frameQml("PlaceholderPage.qml");
}

void Shell::setMount(const QString& name, const QUrl& qml)
{
    m_mounts.insert(name, qml);
}

void Shell::setGate(ShellGate* gate, const QUrl& screen)
{
    // Without this, the previous gate would go on announcing changes for a gate no longer in use.
    if (m_gate)
        m_gate->disconnect(this);
    m_gate = gate;
    m_gateScreen = screen;
    if (gate)
        connect(gate, &ShellGate::openChanged, this, &Shell::gateOpenChanged);
    // Emitted even if the open state stays the same, because gateScreen shares this signal and may
    // have changed. A null gate counts as open.
    emit gateOpenChanged();
}

bool Shell::undoLast()
{
    return m_undo && m_undo();
}

bool Shell::openExternal(const QString& address)
{
    // Strict parsing rejects a malformed address instead of repairing it, so the allow list judges
    // what was actually given.
    const QUrl url(address, QUrl::StrictMode);
    if (!m_links.allows(url))
        return false;
    if (m_bridge)
        m_bridge->openExternal(url);
    return true;
}

// Falls back to the first listed host when none has the prefix, and to an empty string when the
// list is empty.
QString Shell::homeAddress() const
{
    // The usual prefixed form of the main host when listed.
    QString host = m_links.hosts.value(0);
    for (const QString& h : m_links.hosts)
        if (h.startsWith(u"www.")) {
            host = h;
            break;
        }
    return host.isEmpty() ? QString() : QStringLiteral("https://") + host + u'/';
}

void Shell::releaseFocus(QQuickItem* item)
{
    if (item)
        returnFocusToWindow(item->window(), item);
}

void Shell::startDragging()
{
    if (m_bridge)
        m_bridge->startDragging();
}

void Shell::scrollWith(QQuickItem* scroller, double coveredTop)
{
    // Set before the early return, so a new covered height takes effect even when the scroll area
    // stays the same.
    m_coveredTop = coveredTop;
    if (m_scroller == scroller)
        return;
    if (m_scroller)
        disconnect(m_scroller, &QQuickItem::windowChanged, this, nullptr);
    m_scroller = scroller;
    if (scroller)
        connect(scroller, &QQuickItem::windowChanged, this, &Shell::followFocusIn);
    // Called directly because windowChanged reports later changes only. An area not yet in a
    // window gets its focus connection once it enters one; a null scroller just ends the old
    // connection.
    followFocusIn(scroller ? scroller->window() : nullptr);
    emit scrollerChanged();
}

void Shell::followFocusIn(QQuickWindow* window)
{
    // Keeps at most one window connected, so focus changes in a window the area has left are
    // ignored.
    disconnect(m_focusConnection);
    if (window)
        m_focusConnection = connect(window, &QQuickWindow::activeFocusItemChanged, this,
                                    &Shell::showFocusedItem);
}

void Shell::showFocusedItem()
{
    QQuickWindow* window = m_scroller ? m_scroller->window() : nullptr;
    QQuickItem* focus = window ? window->activeFocusItem() : nullptr;
    if (!focus || !m_scroller->isAncestorOf(focus))
        return;
    // Only where the keyboard moved it: a click or a program's focus never moves the page
    // under the pointer. An item without a focus reason (a link) takes focus only by Tab.
    const QVariant reason = focus->property("focusReason");
    if (reason.isValid() && reason.toInt() != Qt::TabFocusReason &&
        reason.toInt() != Qt::BacktabFocusReason)
        return;
    // A line inside the page that scrolls sideways (a row of cards) shows it first.
    for (QQuickItem* line = focus->parentItem(); line && line != m_scroller;
         line = line->parentItem()) {
        auto* content = line->inherits("QQuickFlickable")
                            ? line->property("contentItem").value<QQuickItem*>()
                            : nullptr;
        const double contentWidth = line->property("contentWidth").toDouble();
        // Skips parents that are no Flickable and rows whose content fits their width.
        if (!content || contentWidth <= line->width())
            continue;
        const QRectF r = focus->mapRectToItem(content, QRectF(0, 0, focus->width(), focus->height()));
        ScrollView view;
        view.position = line->property("contentX").toDouble();
        view.size = line->width();
        // The right margin adds to the reach: content 1000 wide with a margin of 20 in a row 600
        // wide can scroll to 420.
        view.maxPosition = contentWidth + line->property("rightMargin").toDouble() - line->width();
        const double target = scrollToNearest(view, r.left(), r.right());
        if (target != view.position)
            line->setProperty("contentX", target);
    }
    scrollIntoView(focus);
}

void Shell::scrollIntoView(QQuickItem* item)
{
    if (!m_scroller || !item)
        return;
    auto* flickable = m_scroller.data();
    QQuickItem* content = flickable->property("contentItem").value<QQuickItem*>();
    if (!content)
        return;
    // Measured in the content item's coordinates, which do not shift with scrolling and so compare
    // directly with contentY.
    const QRectF r = item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()));
    ScrollView view;
    view.position = flickable->property("contentY").toDouble();
    view.size = flickable->height();
    view.maxPosition = flickable->property("contentHeight").toDouble() - flickable->height();
    view.leadingInset = m_coveredTop;
    // With a height of 600, a covered band of 52 and contentY 80, an item from 100 to 150 starts
    // above the visible start at 132, so the target is 48.
    const double target = scrollToNearest(view, r.top(), r.bottom());
    if (target != view.position)
        emit scrollRequested(target);
}

QString Shell::contentLanguagesSummary() const
{
    QStringList names;
    const QStringList chosen = m_settings.contentLanguages();
    // Follows the fixed order of the languages, not the order in which they were chosen.
    for (const QString& code : Texts::languages())
        if (chosen.contains(code))
            names << m_texts.translate(QStringLiteral("languages.short.") + code);
    return names.join(QStringLiteral(" · "));
}

bool Shell::canToggleContentLanguage(const QStringList& chosen, const QString& code)
{
    // Matches the refusal in Settings::toggleContentLanguage(): with ["uk"] chosen, "uk" gives
    // false, while "ru" gives true because it would be added.
    return !(chosen.size() == 1 && chosen.first() == code);
}

} // namespace elmiro
