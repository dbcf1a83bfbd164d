/*
 * Checks which web addresses a PolicyNetworkAccessManager lets out and how long its
 * PictureDiskCache keeps what came back. The allow-list rows only ask isAllowed(), while the other
 * tests send real requests to loopback servers and count connections, so a refusal is proven by
 * silence on the server. The cache tests run in order: claim a folder, hand the cache to a
 * manager, fetch once, then look at what is left on disk.
 */
#include "networkpolicy.h"

#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace elmiro;

namespace {
// A loopback server that answers every request with `answer` and counts connections.
class TinyServer : public QTcpServer {
public:
    explicit TinyServer(QByteArray answer) : m_answer(std::move(answer))
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several queued sockets, so the queue is
            // drained until it gives null.
            while (QTcpSocket* socket = nextPendingConnection()) {
                ++connections;
                // The socket is the context object, so the handler goes away with it. The answer
                // is sent at the first bytes received, without parsing the request, which is
                // enough for a short GET.
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    socket->readAll();
                    socket->write(m_answer);
                    // Closes only after the written answer has gone out.
                    socket->disconnectFromHost();
                });
            }
        });
        // No port is given, so the system picks a free one. origin() is therefore meaningful only
        // once this has run.
        listen(QHostAddress::LocalHost);
    }
    // The host is a parameter so that one listener can be named in two ways: "localhost" and the
    // numeric form reach the same machine but are different origins.
    QString origin(const char* host = "127.0.0.1") const
    {
        return QStringLiteral("http://%1:%2").arg(QLatin1StringView(host)).arg(serverPort());
    }
    int connections = 0;

private:
    QByteArray m_answer;
};
} // namespace

class TestNetworkPolicy : public QObject {
    Q_OBJECT
private slots:
    void onlyListedOrigins_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("image host") << "https://i.ytimg.com/vi/x/hq.jpg" << true;
        QTest::newRow("host in capitals") << "https://I.YTIMG.COM/vi/x/hq.jpg" << true;
        QTest::newRow("explicit default port") << "https://yt3.ggpht.com:443/a.jpg" << true;
        QTest::newRow("other host") << "https://tracker.example/pixel.gif" << false;
        QTest::newRow("look-alike suffix") << "https://i.ytimg.com.evil.example/x.jpg" << false;
        QTest::newRow("sub-domain") << "https://x.i.ytimg.com/x.jpg" << false;
        QTest::newRow("plain http") << "http://i.ytimg.com/x.jpg" << false;
        QTest::newRow("other port") << "https://i.ytimg.com:8443/x.jpg" << false;
        QTest::newRow("user info") << "https://user@i.ytimg.com/x.jpg" << false;
        QTest::newRow("no host") << "https:///x.jpg" << false;
    }
    void onlyListedOrigins()
    {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        PolicyNetworkAccessManager manager({"https://i.ytimg.com", "https://yt3.ggpht.com"});
        QCOMPARE(manager.isAllowed(QUrl(url)), allowed);
    }

    void refusedAddressIsNeverContacted()
    {
        TinyServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
        PolicyNetworkAccessManager manager({"https://i.ytimg.com"});
        QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(server.origin() + "/a.png")));
        // The spy is attached after get() has returned, so the refusal has to be reported later
        // from the event loop. A finished signal sent inside get() would be missed and the wait
        // would fail.
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(2000));
        QCOMPARE(reply->error(), QNetworkReply::ContentAccessDenied);
        // Runs the event loop a little longer, so that a connection made in spite of the refusal
        // would be accepted and counted.
        QTest::qWait(50);
        QCOMPARE(server.connections, 0);
        reply->deleteLater();
    }

    void redirectElsewhereIsStopped()
    {
        TinyServer elsewhere("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
        TinyServer allowed("HTTP/1.1 302 Found\r\nLocation: " + elsewhere.origin("localhost").toUtf8()
                           + "/b.png\r\nContent-Length: 0\r\n\r\n");
        PolicyNetworkAccessManager manager({allowed.origin()});
        QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(allowed.origin() + "/a.png")));
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(5000));
        QVERIFY(reply->error() != QNetworkReply::NoError);
        // The first hop must have been reached, otherwise the error above could come from refusing
        // the original address instead of the redirect.
        QCOMPARE(allowed.connections, 1);
        QCOMPARE(elsewhere.connections, 0);
        reply->deleteLater();
    }

    void picturesAreKeptBetweenStartsWithinTheirBounds()
    {
        QTemporaryDir dir;
        auto server = std::make_unique<TinyServer>(
            "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 4\r\n"
            "Connection: close\r\n\r\npict");
        const QString origin = server->origin();
        const QUrl url(origin + "/vi/a/hq.jpg");
        const auto fetch = [&](PolicyNetworkAccessManager& manager, QByteArray* body) {
            QNetworkReply* reply = manager.get(QNetworkRequest(url));
            QSignalSpy finished(reply, &QNetworkReply::finished);
            // A reply served from the cache may be finished before the spy exists, and waiting for
            // its signal would then time out.
            if (!reply->isFinished() && !finished.wait(5000))
                return false;
            *body = reply->readAll();
            const bool fromCache =
                reply->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool();
            const bool ok = reply->error() == QNetworkReply::NoError;
            reply->deleteLater();
            return ok && (fromCache || body->size() > 0);
        };
        QDateTime now = QDateTime::currentDateTimeUtc();
        QByteArray body;
        {
            // The manager takes ownership of the cache in setCache(), so leaving this block
            // destroys both and frees the folder for the next claim.
            PolicyNetworkAccessManager first({origin});
            PictureDiskCache* cache = PictureDiskCache::claim(dir.filePath("pictures"));
            QVERIFY(cache);
            QCOMPARE(cache->maximumCacheSize(), 200LL * 1024 * 1024);
            // One folder, one user: a second window's manager goes without.
            QVERIFY(!PictureDiskCache::claim(dir.filePath("pictures")));
            first.setCache(cache);
            QVERIFY(fetch(first, &body));
            QCOMPARE(body, QByteArray("pict"));
            QCOMPARE(server->connections, 1);
        }
        // The next start, with the service gone: the picture shows from the disk.
        server.reset();
        {
            PolicyNetworkAccessManager next({origin});
            PictureDiskCache* cache = PictureDiskCache::claim(dir.filePath("pictures"));
            QVERIFY(cache); // given back with the first
            // The clock reads `now` by reference, so moving that variable forward ages the stored
            // picture without any waiting.
            cache->setClock([&] { return now; });
            next.setCache(cache);
            QVERIFY(fetch(next, &body));
            QCOMPARE(body, QByteArray("pict"));
            // A week and a day later it is fetched again, and here that fails.
            now = now.addDays(8);
            QVERIFY(!fetch(next, &body));
        }
    }

    void clearingTheLocalDataEmptiesTheKeptPictures()
    {
        QTemporaryDir dir;
        auto server = std::make_unique<TinyServer>(
            "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 4\r\n"
            "Connection: close\r\n\r\npict");
        const QString origin = server->origin();
        const QUrl url(origin + "/vi/a/hq.jpg");
        PolicyNetworkAccessManager manager({origin});
        PictureDiskCache* cache = PictureDiskCache::claim(dir.filePath("pictures"));
        QVERIFY(cache);
        manager.setCache(cache);
        QNetworkReply* reply = manager.get(QNetworkRequest(url));
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(reply->isFinished() || finished.wait(5000));
        reply->deleteLater();
        QVERIFY(cache->cacheSize() > 0);
        // data() hands over a device that the caller must delete, hence the unique_ptr. A non-null
        // device means the entry exists.
        QVERIFY(std::unique_ptr<QIODevice>(cache->data(url)));

        PictureDiskCache::clearHeld();
        // Polled, so the clearing may finish after the call has returned.
        QTRY_COMPARE(cache->cacheSize(), 0);
        QVERIFY(!std::unique_ptr<QIODevice>(cache->data(url)));
    }
};

QTEST_GUILESS_MAIN(TestNetworkPolicy)
#include "tst_networkpolicy.moc"
