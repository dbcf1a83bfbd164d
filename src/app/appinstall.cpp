#include "appinstall.h"

#include "appconfig.h"
#include "cataloguequeries.h"
#include "consent.h"
#include "legaldocument.h"
#include "librarystore.h"
#include "requestform.h"
#include "shell.h"
#include "storage.h"
#include "texts.h"
#include "undonotice.h"
#include "updateflow.h"
#include "updater.h"
#include "windowsession.h"

#include <QQmlExtensionPlugin>

// The library page, built on the browsing views' cards, is mounted from here.
Q_IMPORT_QML_PLUGIN(Elmiro_LibraryViewsPlugin)

namespace elmiro {

namespace {

QUrl appQml(const char* file)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Elmiro/App/qml/") + QLatin1StringView(file));
}

// The video site's terms of service; its host is on the link opener's list.
constexpr auto kYoutubeTerms = "https://www.youtube.com/t/terms";

} // namespace

void installApp(WindowSession& session)
{
    // The catalogue's views leave out the channels the viewer hid in the library.
    CatalogueQueries* queries = session.service<CatalogueQueries>();
    LibraryStore* hiddenSource = session.service<LibraryStore>();
    if (queries && hiddenSource) {
        queries->setHiddenChannels([hiddenSource] { return hiddenSource->hiddenChannelIds(); });
        QObject::connect(hiddenSource, &LibraryStore::hiddenChannelsChanged, queries,
                         [queries] { queries->hiddenChannelsChanged(); });
    }

    Storage* storage = session.service<Storage>();
    Texts* texts = session.service<Texts>();
    Shell* shell = session.service<Shell>();
    Q_ASSERT(storage && texts && shell);
    if (!storage || !texts || !shell || !session.isMain())
        return;

    session.addService(new Legal(
        *texts, *shell,
        LegalLinks{QString::fromLatin1(kYoutubeTerms), AppConfig::current().privacyPolicyPage},
        nullptr));
    shell->setPage(QStringLiteral("legal"), appQml("LegalPage.qml"));

    auto* consent = session.addService(new Consent(*storage, {}, nullptr));
    shell->setGate(consent, appQml("ConsentScreen.qml"));

    // The update flow: the sidebar note (its first showing checks), the settings row and
    // the review dialog. A build whose package manager updates it has none of them, and
    // neither has a copy whose files this user cannot replace (installed for all users).
    if (AppConfig::current().selfUpdate &&
        updateInstallRefusal(UpdaterOptions::fromConfig(AppConfig::current())).isEmpty()) {
        session.addService(new UpdateFlow(session.bridge(), *texts, nullptr));
        shell->setMount(QStringLiteral("updateNote"), appQml("UpdateNote.qml"));
        shell->setMount(QStringLiteral("settingsUpdateRow"), appQml("UpdateRow.qml"));
        shell->setMount(QStringLiteral("updateDialog"), appQml("UpdateDialog.qml"));
    }
    shell->setPage(QStringLiteral("library"),
                   QUrl(QStringLiteral("qrc:/qt/qml/Elmiro/LibraryViews/LibraryPage.qml")));

    // The request form, its dialog and the openers it places on other pages: the
    // channels page ("requestSuggestButton"), a channel's page footer ("requestOwnerFooter",
    // with `channelUrl` and `channelTitle`) and the settings page ("settingsFeedbackRow").
    auto* sender = new RequestSender(AppConfig::current().apiUrl);
    auto* form = session.addService(new RequestForm(*sender, *texts, nullptr));
    sender->setParent(form);
    shell->setMount(QStringLiteral("dialogs"), appQml("RequestDialog.qml"));
    shell->setMount(QStringLiteral("requestSuggestButton"), appQml("SuggestChannelButton.qml"));
    shell->setMount(QStringLiteral("requestOwnerFooter"), appQml("ChannelOwnerFooter.qml"));
    shell->setMount(QStringLiteral("settingsFeedbackRow"), appQml("FeedbackRow.qml"));

    if (LibraryStore* library = session.service<LibraryStore>()) {
        session.addService(new UndoNotice(*library, *texts, nullptr));
        shell->setMount(QStringLiteral("undoNotice"), appQml("UndoPill.qml"));
        shell->setUndoHandler([library] { return library->undoLast(); });
    }
}

} // namespace elmiro
