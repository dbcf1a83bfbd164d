#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QString>

namespace elmiro {

// A window's title for the page it shows: "<page> — Elmiro", or the product alone when the
// page names nothing. The page's text is catalogue data: line breaks and runs of spaces
// become one space, and control characters (the bidirectional ones among them, which
// could move or hide the product's name) are dropped.
QString composeWindowTitle(const QString& page);

class PageTitle;

// The titles that the pages of one window declare; the newest one still alive names the
// window.
class PageTitles : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    QString windowTitle() const { return m_windowTitle; }
    void add(PageTitle* title);
    void remove(PageTitle* title);
    void update();

signals:
    void windowTitleChanged();

private:
    QList<QPointer<PageTitle>> m_titles; // oldest first
    QString m_windowTitle = composeWindowTitle({});
};

// Declared by a page: names the window while the page exists.
//   PageTitle { text: model.video.title }
class PageTitle : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged FINAL)

public:
    using QObject::QObject;
    ~PageTitle() override;

    QString text() const { return m_text; }
    void setText(const QString& text);
    // Declares the title in `titles` (done by the window's own in QML).
    void attach(PageTitles* titles);

    void classBegin() override {}
    void componentComplete() override;

signals:
    void textChanged();

private:
    QString m_text;
    QPointer<PageTitles> m_titles;
};

} // namespace elmiro
