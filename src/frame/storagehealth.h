#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

#include <memory>

namespace elmiro {

class KeyValueDatabase;
class Texts;

// What the main window tells the viewer about the storage: one lasting notice while
// changes cannot be saved, and, once, that a damaged storage file was moved aside and
// where it is.
class StorageHealth : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString problemText READ problemText NOTIFY changed FINAL)
    Q_PROPERTY(QString movedAsideText READ movedAsideText NOTIFY changed FINAL)
    Q_PROPERTY(bool shown READ isShown NOTIFY changed FINAL)

public:
    StorageHealth(std::shared_ptr<KeyValueDatabase> db, Texts& texts, QObject* parent);
    static StorageHealth* create(QQmlEngine* engine, QJSEngine*);

    // Why changes are not saved now; empty while they are.
    QString problemText() const;
    // Where the damaged file went; empty when none was moved or once dismissed.
    QString movedAsideText() const;
    bool isShown() const { return !problemText().isEmpty() || !movedAsideText().isEmpty(); }

    Q_INVOKABLE void dismissMovedAside();

signals:
    void changed();

private:
    std::shared_ptr<KeyValueDatabase> m_db;
    QPointer<Texts> m_texts;
    QString m_dismissed; // the moved-aside file the viewer closed the notice of
};

} // namespace elmiro
