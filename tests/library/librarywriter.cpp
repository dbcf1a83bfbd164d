// Writes to the library as the application does during playback: position reports all
// the time and, between them, the viewer's actions. Each action is announced before it is
// applied ("do …") and acknowledged once it is committed ("ack …"). It never stops by
// itself: the kill test ends it with SIGKILL.
#include "keyvaluedatabase.h"
#include "librarystore.h"
#include "storage.h"
#include "texts.h"

#include <QCoreApplication>

#include <cstdio>

using namespace elmiro;

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: librarywriter <database> <run>\n");
        return 2;
    }
    Storage storage(KeyValueDatabase::open(QString::fromLocal8Bit(argv[1])));
    Texts texts(nullptr);
    LibraryStore library(storage, texts, LibraryStore::Role::Main, systemClock(), nullptr);
    const QString run = QString::fromLocal8Bit(argv[2]);
    auto id = [&run](int k) { return QStringLiteral("r%1-%2").arg(run).arg(k); };
    auto say = [](const char* what, const char* action, const QString& which) {
        std::printf("%s %s %s\n", what, action, qPrintable(which));
        std::fflush(stdout);
    };
    std::printf("ready\n");
    std::fflush(stdout);

    for (int k = 0;; ++k) {
        for (int p = 0; p < 5; ++p)
            library.setProgress(QStringLiteral("v%1").arg((k * 5 + p) % 700), k, 3600);
        if (k % 20 == 0)
            library.recordWatch(QStringLiteral("v%1").arg(k % 700));
        if (k >= 1500)
            continue; // positions only, so the lists stay within their capacity
        switch (k % 3) {
        case 0:
            say("do", "save", id(k));
            library.toggleSaved(id(k));
            say("ack", "save", id(k));
            break;
        case 1:
            say("do", "hide", id(k));
            library.toggleHiddenChannel(id(k));
            say("ack", "hide", id(k));
            break;
        default:
            say("do", "unsave", id(k - 2));
            library.toggleSaved(id(k - 2));
            say("ack", "unsave", id(k - 2));
            break;
        }
    }
}
