// Holds the storage file as another program would: "read" takes the whole file (no
// reader gets in, as with a program that opened it in exclusive locking mode), "write"
// only its write lock. Says "locked" once it holds the lock and lets go when its
// standard input closes.
#include <sqlite3.h>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    if (argc < 3 || (std::strcmp(argv[2], "read") != 0 && std::strcmp(argv[2], "write") != 0)) {
        std::fprintf(stderr, "usage: storagelocker <database> read|write\n");
        return 2;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 1;
    const bool whole = std::strcmp(argv[2], "read") == 0;
    const char* sql = whole ? "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                              "INSERT INTO kv (key, value) VALUES ('locker', '1') "
                              "ON CONFLICT(key) DO UPDATE SET value = excluded.value; COMMIT;"
                            : "BEGIN IMMEDIATE;";
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "storagelocker: %s\n", sqlite3_errmsg(db));
        return 1;
    }
    std::printf("locked\n");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    sqlite3_close(db);
    return 0;
}
