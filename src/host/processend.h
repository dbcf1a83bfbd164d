#pragma once

#include <QObject>

class QSocketNotifier;

namespace elmiro {

// Ends the process through its event loop when the system asks it to end (SIGTERM,
// SIGINT, SIGHUP: logout, shutdown, `kill`), so that windows close and storage commits
// what is still queued, as at a normal quit. The handler only writes a byte to a pipe;
// everything else happens on the event loop. Elsewhere than on Unix it does nothing.
class ProcessEnd : public QObject {
    Q_OBJECT
public:
    explicit ProcessEnd(QObject* parent = nullptr);
    ~ProcessEnd() override;

private:
    void onSignal();

    QSocketNotifier* m_notifier = nullptr;
};

} // namespace elmiro
