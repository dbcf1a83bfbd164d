#pragma once

#include <QUrl>

#include <memory>

namespace elmiro {

struct AppConfig;
class KeyValueDatabase;
class Settings;
class Storage;
class Texts;
class SystemPreferences;
class WindowSession;

// What the frame keeps for the whole process (the storage database, the system's
// preferences) and how it equips each new window with its own stores.
class FrameRuntime {
public:
    explicit FrameRuntime(const AppConfig& config);
    FrameRuntime(std::shared_ptr<KeyValueDatabase> db, SystemPreferences* system);
    ~FrameRuntime();

    static QUrl rootComponent();
    static QString storagePath(const QString& dataDir);
    // Returns once every write still queued for storage is committed.
    void flush();
    // Process-wide defaults, set once the application object exists: the font stack and
    // size of the interface, the scene graph's texture atlas, the C library's number of
    // heaps, no delay on frame requests.
    static void applyApplicationDefaults();
    // The heaps the C library's allocator shares among all threads.
    static constexpr int kHeapsAtMost = 2;
    // Hands the whole pages that freed allocations left inside the allocator's heaps back
    // to the system (the allocator gives back only what is freed at a heap's end). For
    // the moment after a burst of allocations has ended, such as a page loaded. Any
    // thread; takes a few milliseconds.
    static void giveBackFreedMemory();
    // Reads the system's font list and the fallbacks of the interface's font for the
    // scripts of its languages, which the first text laid out would otherwise wait for
    // (fontconfig reads its configuration, and sorts every installed font for each
    // script). Any thread, after applyApplicationDefaults(); both are kept for the
    // process.
    static void prepareFonts();
    // Storage, texts, settings and theme of a window, the icon provider, the window's
    // background following the theme from its first frame.
    void install(WindowSession& session);

private:
    // The window's router, search field, layout state, shell connections and shortcuts.
    void installShell(WindowSession& session, Storage& storage, Settings& settings,
                      Texts& texts);

    std::shared_ptr<KeyValueDatabase> m_db;
    std::unique_ptr<SystemPreferences> m_ownedSystem;
    SystemPreferences* m_system = nullptr;
};

} // namespace elmiro
