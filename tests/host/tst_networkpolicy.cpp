/*
 * Tests that PolicyNetworkAccessManager lets requests through only to the origins it was given.
 * One test puts addresses to isAllowed without any traffic; the other two send real requests to
 * loopback servers and count the connections, which shows that a refused address was not even
 * contacted. The servers live in the test's own thread, so they answer only while the test waits
 * in the event loop.
 */
#include "networkpolicy.h"

#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace elmiro;

namespace {
// A loopback server that answers every request with `answer` and counts connections.
class TinyServer : public QTcpServer {
public:
    // Starts listening at once on a port chosen by the system, so origin() can be used as soon as
    // the object exists. The answer is sent on the first bytes that arrive, without parsing the
    // request.
    explicit TinyServer(QByteArray answer) : m_answer(std::move(answer))
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket* socket = nextPendingConnection()) {
                ++connections;
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    socket->readAll();
                    socket->write(m_answer);
                    // Closes only after the written answer has been sent.
                    socket->disconnectFromHost();
                });
            }
        });
        listen(QHostAddress::LocalHost);
    }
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
        // The spy is attached after get() returned, so this also needs the refusal to be reported
        // later, from the event loop, and not inside get().
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(2000));
        QCOMPARE(reply->error(), QNetworkReply::ContentAccessDenied);
        // Gives a wrongly opened connection time to reach the server before the count is read.
        QTest::qWait(50);
        QCOMPARE(server.connections, 0);
        reply->deleteLater();
    }

    void redirectElsewhereIsStopped()
    {
        // Has to be listening before the other server is built, because its port goes into the
        // Location header.
        TinyServer elsewhere("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
        TinyServer allowed("HTTP/1.1 302 Found\r\nLocation: " + elsewhere.origin("localhost").toUtf8()
                           + "/b.png\r\nContent-Length: 0\r\n\r\n");
        PolicyNetworkAccessManager manager({allowed.origin()});
        QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(allowed.origin() + "/a.png")));
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(5000));
        // Which error is reported is left open; what matters is that the reply fails and that the
        // second server sees no connection.
        QVERIFY(reply->error() != QNetworkReply::NoError);
        QCOMPARE(allowed.connections, 1);
        QCOMPARE(elsewhere.connections, 0);
        reply->deleteLater();
    }
};

QTEST_GUILESS_MAIN(TestNetworkPolicy)
#include "tst_networkpolicy.moc"
