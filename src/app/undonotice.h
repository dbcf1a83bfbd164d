#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QTimer>

namespace elmiro {

class LibraryStore;
class Texts;

// The notice that offers to undo the library's last removal. It shows each new undo
// record for a while and then hides it without dropping it, so the shortcut still
// undoes it; a newer record shows again from the start.
class UndoNotice : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool shown READ isShown NOTIFY shownChanged FINAL)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged FINAL)
    Q_PROPERTY(QString shortcutHint READ shortcutHint CONSTANT FINAL)

public:
    static constexpr int kShowMs = 8000;

    UndoNotice(LibraryStore& library, Texts& texts, QObject* parent, int showMs = kShowMs);
    static UndoNotice* create(QQmlEngine* engine, QJSEngine*);

    bool isShown() const { return m_shown; }
    QString message() const;
    static QString shortcutHint();

    Q_INVOKABLE bool undo();
    Q_INVOKABLE void close();

signals:
    void shownChanged();
    void messageChanged();

private:
    void follow();
    void setShown(bool shown);

    QPointer<LibraryStore> m_library;
    QTimer m_timer;
    double m_recordId = 0;
    bool m_shown = false;
};

} // namespace elmiro
