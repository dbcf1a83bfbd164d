#pragma once

#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QStringList>

namespace elmiro {

class Shell;
class Texts;

// One section of the document: a heading, its paragraphs and an optional outside link.
struct LegalSection {
    Q_GADGET
    QML_VALUE_TYPE(legalSection)
    Q_PROPERTY(QString heading MEMBER heading FINAL)
    Q_PROPERTY(QStringList paragraphs MEMBER paragraphs FINAL)
    Q_PROPERTY(QString link MEMBER link FINAL)
    Q_PROPERTY(QString linkLabel MEMBER linkLabel FINAL)

public:
    QString heading;
    QStringList paragraphs;
    QString link;      // "youtubeTerms", "googlePrivacy" or empty
    QString linkLabel;
};

// The privacy and terms document in one language.
struct LegalDocument {
    QString title;
    QString updated;
    QList<LegalSection> sections;
};

// "ru" and "en" give their documents, anything else the Ukrainian one.
const LegalDocument& legalDocument(const QString& language);

// The outside pages the document links to.
struct LegalLinks {
    QString youtubeTerms;
    QString googlePrivacy;
    QString address(const QString& key) const;
};

// The document in the interface language for the consent screen and the legal page.
class Legal : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString title READ title NOTIFY documentChanged FINAL)
    Q_PROPERTY(QString updated READ updated NOTIFY documentChanged FINAL)
    Q_PROPERTY(QList<elmiro::LegalSection> sections READ sections NOTIFY documentChanged FINAL)

public:
    Legal(Texts& texts, Shell& shell, LegalLinks links, QObject* parent);
    static Legal* create(QQmlEngine* engine, QJSEngine*);

    QString title() const { return document().title; }
    QString updated() const { return document().updated; }
    QList<LegalSection> sections() const { return document().sections; }
    // Opens one of the document's links in the system browser.
    Q_INVOKABLE bool openLink(const QString& key);

signals:
    void documentChanged();

private:
    const LegalDocument& document() const;

    Texts& m_texts;
    Shell& m_shell;
    LegalLinks m_links;
};

} // namespace elmiro
