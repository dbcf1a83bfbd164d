/*
 * Adds the browsing part to one window. It looks up the services that part needs in the session,
 * hands them to a new Browse object, and in the main window also gives the shell the QML file for
 * each browsing page. The lookup happens once, here, so those services must be in the session
 * before this runs.
 */
#include "browseinstall.h"

#include "browse.h"
#include "librarystore.h"
#include "playlistorderstore.h"
#include "settings.h"
#include "shell.h"
#include "storage.h"
#include "texts.h"
#include "windowsession.h"

namespace elmiro {

namespace {

// The name is taken as Latin-1 and appended as it is, so "HomePage.qml" becomes
// qrc:/qt/qml/Elmiro/Browse/qml/HomePage.qml.
QUrl browseQml(const char* file)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Elmiro/Browse/qml/") + QLatin1StringView(file));
}

} // namespace

void installBrowse(WindowSession& session)
{
    Settings* settings = session.service<Settings>();
    Texts* texts = session.service<Texts>();
    LibraryStore* library = session.service<LibraryStore>();
    Storage* storage = session.service<Storage>();
    Shell* shell = session.service<Shell>();
    Q_ASSERT(settings && texts && library && storage);
    // Where assertions are compiled out, a missing service ends the setup here with nothing added.
    // The shell is left out of this check because it may be null.
    if (!settings || !texts || !library || !storage)
        return;
    // Browse keeps references to these four services, so they must outlive it.
    session.addService(
        new Browse(*settings, *texts, *library, *storage, session.bridge(), shell, {}, nullptr));
    if (!shell || !session.isMain())
        return;
    shell->setPage(QStringLiteral("home"), browseQml("HomePage.qml"));
    shell->setPage(QStringLiteral("new"), browseQml("NewVideosPage.qml"));
    shell->setPage(QStringLiteral("categories"), browseQml("CategoriesPage.qml"));
    shell->setPage(QStringLiteral("category"), browseQml("CategoryPage.qml"));
    shell->setPage(QStringLiteral("channels"), browseQml("ChannelsPage.qml"));
    shell->setPage(QStringLiteral("channel"), browseQml("ChannelPage.qml"));
    shell->setPage(QStringLiteral("collection"), browseQml("CollectionPage.qml"));
    shell->setPage(QStringLiteral("playlist"), browseQml("PlaylistPage.qml"));
    shell->setPage(QStringLiteral("people"), browseQml("PeoplePage.qml"));
    shell->setPage(QStringLiteral("person"), browseQml("PersonPage.qml"));
    shell->setPage(QStringLiteral("topics"), browseQml("TopicsPage.qml"));
    shell->setPage(QStringLiteral("topic"), browseQml("TopicPage.qml"));
    shell->setPage(QStringLiteral("random"), browseQml("RandomPage.qml"));
    shell->setPage(QStringLiteral("search"), browseQml("SearchPage.qml"));
}

} // namespace elmiro
