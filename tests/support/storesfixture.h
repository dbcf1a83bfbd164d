#pragma once

#include "keyvaluedatabase.h"
#include "librarystore.h"
#include "settings.h"
#include "storage.h"
#include "texts.h"

#include <QTemporaryDir>

#include <memory>

namespace elmiro {

// A window's stores without the window, on SQLite in a fresh directory: storage, texts,
// settings for a system language and the main window's library on a given clock.
// A test class derives from it; whatever uses the stores goes before tearDownStores.
class StoresFixture {
public:
    void setUpStores(const QString& systemLanguage, Clock clock)
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_storage = std::make_unique<Storage>(KeyValueDatabase::open(m_dir->filePath("s.sqlite3")));
        m_texts = std::make_unique<Texts>(nullptr);
        m_settings = std::make_unique<Settings>(*m_storage, *m_texts, systemLanguage);
        m_library = std::make_unique<LibraryStore>(*m_storage, *m_texts, LibraryStore::Role::Main,
                                                   std::move(clock), nullptr);
    }
    void tearDownStores()
    {
        m_library.reset();
        m_settings.reset();
        m_texts.reset();
        m_storage.reset();
        m_dir.reset();
    }

protected:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Storage> m_storage;
    std::unique_ptr<Texts> m_texts;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<LibraryStore> m_library;
};

} // namespace elmiro
