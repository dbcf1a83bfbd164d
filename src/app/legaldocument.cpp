/*
 * Reads the legal document from the JSON in the program's resources and serves it in the interface
 * language, together with its outside links. Legal keeps no text of its own: its getters ask Texts
 * for the language on each read, so a language change needs nothing but documentChanged.
 */
#include "legaldocument.h"

#include "shell.h"
#include "texts.h"
#include "windowsession.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace elmiro {

namespace {

LegalDocument load(const QString& language)
{
    QFile file(QStringLiteral(":/qt/qml/Elmiro/App/legal/%1.json").arg(language));
    LegalDocument doc;
    if (!file.open(QIODevice::ReadOnly))
        return doc;
    // Malformed JSON gives an empty object, and so the same empty document as a file that cannot
    // be opened.
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    doc.title = root.value(u"title").toString();
    doc.updated = root.value(u"updated").toString();
    for (const QJsonValue& v : root.value(u"sections").toArray()) {
        const QJsonObject s = v.toObject();
        LegalSection section{s.value(u"heading").toString(), {}, s.value(u"link").toString(),
                             s.value(u"linkLabel").toString()};
        for (const QJsonValue& p : s.value(u"paragraphs").toArray())
            section.paragraphs << p.toString();
        doc.sections << section;
    }
    return doc;
}

} // namespace

const LegalDocument& legalDocument(const QString& language)
{
    // The first call loads all three languages, whichever was asked for. They live as long as the
    // process, so the returned references stay valid and a language switch reads no file.
    static const LegalDocument uk = load(QStringLiteral("uk"));
    static const LegalDocument ru = load(QStringLiteral("ru"));
    static const LegalDocument en = load(QStringLiteral("en"));
    if (language == u"ru")
        return ru;
    if (language == u"en")
        return en;
    return uk;
}

QString LegalLinks::address(const QString& key) const
{
    if (key == u"youtubeTerms")
        return youtubeTerms;
    if (key == u"googlePrivacy")
        return googlePrivacy;
    return {};
}

Legal::Legal(Texts& texts, Shell& shell, LegalLinks links, QObject* parent)
    : QObject(parent)
    , m_texts(texts)
    , m_shell(shell)
    , m_links(std::move(links))
{
    connect(&texts, &Texts::languageChanged, this, &Legal::documentChanged);
}

Legal* Legal::create(QQmlEngine* engine, QJSEngine*)
{
    return sessionService<Legal>(engine);
}

const LegalDocument& Legal::document() const
{
    return legalDocument(m_texts.language());
}

bool Legal::openLink(const QString& key)
{
    const QString address = m_links.address(key);
    // An unknown key and a link left unset both give an empty address, which returns false without
    // reaching the shell.
    return !address.isEmpty() && m_shell.openExternal(address);
}

} // namespace elmiro
