/*
 * Tests HttpCatalogueClient over real HTTP against a local StandIn server, which can be given a
 * fault to act out and which logs the requests it receives. Table-driven tests store an operation
 * as a Call built by op; run starts it, turns the event loop until the callback fires and reduces
 * the typed result to an Observed. Tests that need the value itself call the client with a lambda
 * that fills an optional and then use waitFor. The server is shared by the whole class, so init
 * resets its fault and log and builds a new client before a test. A fault has to be set before the
 * request it is meant for.
 */
#include "httpcatalogueclient.h"
#include "listfields.h"
#include "standin.h"

#include <QJsonObject>
#include <QTcpServer>
#include <QTest>

using namespace elmiro;
using namespace std::chrono_literals;

namespace {

// What one operation answered, whatever its result type.
struct Observed {
    // Stays false when the wait in run timed out, so tests check it before they look at the other
    // fields.
    bool delivered = false;
    bool isNull = false; // a single read answered "does not exist"
    std::optional<ApiError> error;
};

using Call = std::function<void(HttpCatalogueClient&, QObject*, std::function<void(Observed)>)>;

// Reduces a result of any type to what the tables can compare. The value itself is dropped; a test
// that needs it has to call the client directly.
template <class T> Observed observe(const CatalogueResult<T>& r)
{
    Observed o{true, false, r.error};
    // Holds only when the value is itself an optional, as for getVideo. For a list or a page the
    // expression does not compile, so the branch is left out and isNull stays false.
    if constexpr (requires { r.value->has_value(); }) {
        if (r.isOk())
            o.isNull = !r.value->has_value();
    }
    return o;
}

// Wraps an operation of the client into a Call.
template <class Method, class... Args> Call op(Method method, Args... args)
{
    // Captures by copy because the Call is stored in a test table and runs after the _data
    // function has returned. The inner lambda takes auto, so one wrapper fits every result type.
    return [=](HttpCatalogueClient& client, QObject* context, std::function<void(Observed)> done) {
        (client.*method)(args..., context, [done](auto r) { done(observe(r)); });
    };
}

// Counts from 1: numbered("v", 3) gives v1, v2, v3, and a count of 0 gives an empty list.
QStringList numbered(const QString& prefix, int count)
{
    QStringList out;
    for (int i = 1; i <= count; ++i)
        out << prefix + QString::number(i);
    return out;
}

QUrlQuery fault(std::initializer_list<std::pair<QString, QString>> items)
{
    QUrlQuery q;
    for (const auto& [k, v] : items)
        q.addQueryItem(k, v);
    return q;
}

// Runs `call` and waits for its answer (at most `wait`).
Observed run(HttpCatalogueClient& client, const Call& call, std::chrono::milliseconds wait = 10s)
{
    // Both locals die when run returns. After a timeout, a late answer would write to a dead
    // `seen`, so run relies on the client dropping answers whose context is gone, which
    // answerDroppedWhenContextIsGone checks.
    QObject context;
    Observed seen;
    call(client, &context, [&seen](Observed o) { seen = o; });
    (void)QTest::qWaitFor([&] { return seen.delivered; }, int(wait.count()));
    // After a timeout this is a default Observed: not delivered, not null and without an error.
    return seen;
}

// Takes the slot by reference because the callback fills it while the event loop runs, and returns
// a copy. An empty copy means nothing came within 10 seconds, so QVERIFY(waitFor(x)) both waits
// and checks. A slot still full from an earlier request returns at once; reset it before reuse.
template <class T>
std::optional<CatalogueResult<T>> waitFor(std::optional<CatalogueResult<T>>& slot)
{
    (void)QTest::qWaitFor([&] { return slot.has_value(); }, 10000);
    return slot;
}

} // namespace

// Lets a test table carry a Call in a column and QFETCH take it out again. The macro specialises a
// Qt template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Call)

class TestHttpCatalogueClient : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before all tests; if it fails, none of them runs.
    void initTestCase();
    // Qt Test runs this before every test function and, for table-driven ones, before every row.
    void init();

    // Qt Test pairs a slot with its table by the _data suffix, so the two have to be renamed
    // together.
    void requestAddresses_data();
    void requestAddresses();
    void noRequestForEmptyOrDotIds_data();
    void noRequestForEmptyOrDotIds();

    void errors_data();
    void errors();
    void timeLimitCoversTheWholeExchange();
    void sameOriginRedirectIsFollowed();
    void unreachableService();
    void errorBody_data();
    void errorBody();

    void operationsReadTheCatalogue();
    void pagesFollowTheirCursors();
    void randomVideoHonoursExclusions();

    void hostileAnswers();
    void bodyEncodingFaults();
    void answersAreReadWithinTheSizeLimit_data();
    void answersAreReadWithinTheSizeLimit();
    void listsHoldWhatWasAsked_data();
    void listsHoldWhatWasAsked();

    void backgroundWorkKeepsItsOwnConnections();

    void answersComeFromTheEventLoop();
    void answerDroppedWhenContextIsGone();

private:
    // One server for the whole class. Its fault and its log outlive a single test, which is why
    // init resets both.
    StandIn m_standIn;
    // Replaced by init before every test. Declared after the server, so it is destroyed first.
    std::unique_ptr<HttpCatalogueClient> m_client;
};

void TestHttpCatalogueClient::initTestCase()
{
    QVERIFY(m_standIn.start());
}

void TestHttpCatalogueClient::init()
{
    // An empty fault replaces whatever the previous test or row had set.
    QVERIFY(m_standIn.setFault({}));
    // Taking the log also empties it. The result is thrown away here so that the request counts in
    // the tests start from zero.
    m_standIn.takeLog();
    // A new client brings back the default settings, such as the time limit that
    // timeLimitCoversTheWholeExchange shortens.
    m_client = std::make_unique<HttpCatalogueClient>(m_standIn.baseUrl());
}

void TestHttpCatalogueClient::requestAddresses_data()
{
    // Appended to the server's address, to show that slashes at its end do not get into the
    // request path.
    QTest::addColumn<QString>("baseSuffix");
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("target");

    using C = HttpCatalogueClient;
    // No tagSlug is set here, and the expected address has no tagRole either: the role is sent
    // only along with a tag. The limit is not set, yet limit=36 is expected.
    VideoQuery q;
    q.languages = {"uk", "ru"};
    q.search = "Бог є любов";
    q.tagRole = "host";
    QTest::newRow("videos with text")
        << "" << op(&C::listVideos, q)
        << "/v1/videos?languages=uk%2Cru&q=%D0%91%D0%BE%D0%B3+%D1%94+%D0%BB%D1%8E%D0%B1%D0%BE%D0%B2"
           "&limit=36";
    // The row above holds its own copy of the query, so the variable can be reused.
    q = {};
    // One row checks both caps: of 60 channels the first 50 are sent, and a limit of 500 becomes
    // 100.
    q.channelIds = numbered("c", 60);
    // Zero is a value, not "unset": withinHours=0 is expected in the address.
    q.withinHours = 0;
    q.cursor = "next page";
    q.limit = 500;
    QTest::newRow("videos capped") << "/" << op(&C::listVideos, q)
                                   << "/v1/videos?channels=" + numbered("c", 50).join("%2C") +
                                          "&withinHours=0&cursor=next+page&limit=100";
    // In a path segment a space becomes %20, while in a query it becomes +. The slash, question
    // mark and hash have to be escaped, or they would split the address: a/b would read as two
    // segments.
    QTest::newRow("video, id escaped as a path segment")
        << "" << op(&C::getVideo, QString::fromUtf8("a/b?c#d é!~*'()"))
        << "/v1/videos/a%2Fb%3Fc%23d%20%C3%A9!~*'()";
    QTest::newRow("stats") << "" << op(&C::getVideoStats, "v01") << "/v1/videos/v01/stats";
    // An empty page token means the first page, so no page parameter is sent.
    QTest::newRow("comments, first page")
        << "" << op(&C::listComments, "v01", "") << "/v1/videos/v01/comments";
    // The literal plus becomes %2B, because a bare + in a query stands for the space before it.
    QTest::newRow("comments, next page")
        << "" << op(&C::listComments, "v01", "t/2 +") << "/v1/videos/v01/comments?page=t%2F2+%2B";
    // Of 60 ids the first 50 are sent, and the limit equals the number of ids sent, not the number
    // asked for.
    QTest::newRow("videos by ids, first 50")
        << "" << op(&C::getVideosByIds, numbered("v", 60))
        << "/v1/videos?ids=" + numbered("v", 50).join("%2C") + "&limit=50";
    QTest::newRow("channels, trailing slashes") << "///" << op(&C::listChannels) << "/v1/channels";
    QTest::newRow("channel") << "" << op(&C::getChannel, "ch-hope") << "/v1/channels/ch-hope";
    QTest::newRow("categories") << "" << op(&C::listCategories) << "/v1/categories";
    QTest::newRow("tags") << "" << op(&C::listTags, "person") << "/v1/tags?kind=person";
    // False leaves the parameter out altogether; it is not sent as home=0.
    QTest::newRow("collections") << "" << op(&C::listCollections, false) << "/v1/collections";
    QTest::newRow("home collections")
        << "" << op(&C::listCollections, true) << "/v1/collections?home=1";
    QTest::newRow("collection") << "" << op(&C::getCollection, "easter")
                                << "/v1/collections/easter";
    QTest::newRow("channel playlists")
        << "" << op(&C::listChannelPlaylists, "ch-hope") << "/v1/channels/ch-hope/playlists";
    QTest::newRow("playlist") << "" << op(&C::getPlaylist, "pl-hope-1")
                              << "/v1/playlists/pl-hope-1";

    // The cursor and the limit are set on purpose: a random pick has no pages, and the expected
    // address holds neither. The role does appear here, since a tag is set.
    q = {};
    q.tagSlug = "molytva";
    q.tagRole = "guest";
    q.cursor = "x";
    q.limit = 5;
    // Of 100 excluded ids the first 80 are sent, which keeps the address bounded.
    QTest::newRow("random with 100 excluded")
        << "" << op(&C::randomVideo, q, numbered("v", 100))
        << "/v1/videos/random?tag=molytva&tagRole=guest&exclude=" + numbered("v", 80).join("%2C");
    // With nothing to filter or exclude, the address has no question mark at all.
    QTest::newRow("random without exclusions")
        << "" << op(&C::randomVideo, VideoQuery{}, QStringList{}) << "/v1/videos/random";
}

void TestHttpCatalogueClient::requestAddresses()
{
    QFETCH(QString, baseSuffix);
    QFETCH(Call, call);
    QFETCH(QString, target);

    // Uses its own client instead of m_client because the base address differs from row to row.
    HttpCatalogueClient client(m_standIn.baseUrl() + baseSuffix);
    // Only delivery matters here. Some ids do not exist in the catalogue, and the test is about
    // what was sent, not what came back.
    QVERIFY(run(client, call).delivered);
    const QJsonArray log = m_standIn.takeLog();
    // One operation makes exactly one request, so the first log entry is the one to examine.
    QCOMPARE(log.size(), 1);
    const QJsonObject request = log.first().toObject();
    QCOMPARE(request.value("method").toString(), "GET");
    QCOMPARE(request.value("target").toString(), target);

    // The only header of our own is accept; nothing that identifies the viewer.
    QStringList names;
    // The log holds headers as pairs of name and value. Names are compared case-sensitively
    // against their lower-case form.
    for (const QJsonValue& header : request.value("headers").toArray()) {
        const QJsonArray pair = header.toArray();
        names << pair.at(0).toString();
        if (pair.at(0).toString() == "accept")
            QCOMPARE(pair.at(1).toString(), "application/json");
    }
    QVERIFY(names.contains("accept"));
    QVERIFY(!names.contains("cookie"));
    QVERIFY(!names.contains("authorization"));
}

void TestHttpCatalogueClient::noRequestForEmptyOrDotIds_data()
{
    QTest::addColumn<Call>("call");
    // Tells a refused id, which is an error, from an empty list of ids, which is a success with
    // nothing in it.
    QTest::addColumn<bool>("fails");
    using C = HttpCatalogueClient;
    QTest::newRow("videos by ids, empty list") << op(&C::getVideosByIds, QStringList{}) << false;
    // In an address "." and ".." are steps through the path, not names: /v1/videos/.. would
    // resolve to /v1/. Escaping cannot help, because dots are left as they are, so the client has
    // to refuse such ids.
    QTest::newRow("video ..") << op(&C::getVideo, "..") << true;
    QTest::newRow("channel .") << op(&C::getChannel, ".") << true;
    // An empty segment would turn the request for one playlist into /v1/playlists/, a different
    // address.
    QTest::newRow("playlist, empty id") << op(&C::getPlaylist, "") << true;
    QTest::newRow("channel playlists ..") << op(&C::listChannelPlaylists, "..") << true;
}

void TestHttpCatalogueClient::noRequestForEmptyOrDotIds()
{
    QFETCH(Call, call);
    QFETCH(bool, fails);
    const Observed seen = run(*m_client, call);
    QVERIFY(seen.delivered);
    QCOMPARE(seen.error.has_value(), fails);
    // The error is made by the client itself, so it must not look like an answer of the service.
    if (fails)
        QVERIFY(!seen.error->isApiError);
    // Taken after the answer was delivered, so a request sent despite the refusal would be in the
    // log by now.
    QCOMPARE(m_standIn.takeLog().size(), 0);
}

void TestHttpCatalogueClient::errors_data()
{
    QTest::addColumn<QUrlQuery>("fault");
    QTest::addColumn<Call>("call");
    // When true, errors() expects no error at all and does not read the remaining columns.
    QTest::addColumn<bool>("isNull");
    // When false, status and code are not compared; the test only asks for some message.
    QTest::addColumn<bool>("isApiError");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");

    using C = HttpCatalogueClient;
    const Call video = op(&C::getVideo, "v01");
    const Call channels = op(&C::listChannels);
    const Call videos = op(&C::listVideos, VideoQuery{});
    // Taken from ApiError so that the rows do not repeat the text; unreachableService checks the
    // wording.
    const QString network = ApiError::network().message;
    const auto respond = [](int status, const QString& bodyFile) {
        return fault(
            {{"mode", "respond"}, {"status", QString::number(status)}, {"bodyFile", bodyFile}});
    };

    // No HTTP status was ever received, so the error carries 0 and the code "network".
    QTest::newRow("connection dropped")
        << fault({{"mode", "drop"}}) << video << false << true << 0 << "network" << network;
    // For a read of one thing by its id, 404 is an ordinary answer: a successful result holding an
    // empty optional.
    QTest::newRow("404 on a single read is null")
        << respond(404, "errors/not-found.json") << video << true << false << 0 << ""
        << "";
    // The body is an HTML page, yet the result is still null: for these reads the status alone
    // decides.
    QTest::newRow("404 on stats is null") << respond(404, "errors/server-error.html")
                                          << op(&C::getVideoStats, "x") << true << false << 0 << ""
                                          << "";
    QTest::newRow("404 on channel is null")
        << respond(404, "") << op(&C::getChannel, "x") << true << false << 0 << ""
        << "";
    QTest::newRow("404 on collection is null")
        << respond(404, "") << op(&C::getCollection, "x") << true << false << 0 << ""
        << "";
    QTest::newRow("404 on playlist is null")
        << respond(404, "") << op(&C::getPlaylist, "x") << true << false << 0 << ""
        << "";
    // A list that is missing is a fault of the service, not an empty list. Without a usable body
    // the code falls back to http_error and the message to the status.
    QTest::newRow("404 on channel list is an error")
        << respond(404, "") << channels << false << true << 404 << "http_error"
        << "HTTP 404";
    QTest::newRow("404 with a code on channel list")
        << respond(404, "errors/not-found.json") << channels << false << true << 404 << "not_found"
        << "No such channel";
    // randomVideo returns an optional too, but it asks for no particular id, so 404 is an error
    // here. "Nothing matches" arrives as a success instead, as randomVideoHonoursExclusions shows.
    QTest::newRow("404 on random pick is an error")
        << respond(404, "") << op(&C::randomVideo, VideoQuery{}, QStringList{}) << false << true
        << 404 << "http_error"
        << "HTTP 404";
    // Code and message fall back separately: the code comes from the body, the message from the
    // status.
    QTest::newRow("429 with code and no message")
        << respond(429, "errors/too-many-requests.json") << videos << false << true << 429
        << "too_many_requests"
        << "HTTP 429";
    QTest::newRow("500 with an HTML page")
        << respond(500, "errors/server-error.html") << video << false << true << 500 << "http_error"
        << "HTTP 500";
    QTest::newRow("503 with code and message")
        << fault({{"mode", "respond"},
                  {"status", "503"},
                  {"body", R"({"error":{"code":"maintenance","message":"Back soon"}})"}})
        << channels << false << true << 503 << "maintenance"
        << "Back soon";
    // The status had arrived before the connection broke, so it is kept. The partial body is not
    // used: the code is http_error, not the not_found this file gives in the row for a 404 on the
    // channel list.
    QTest::newRow("500 cut off") << fault({{"mode", "cut"},
                                           {"status", "500"},
                                           {"bodyFile", "errors/not-found.json"}})
                                 << channels << false << true << 500 << "http_error"
                                 << "HTTP 500";
    // The same server under another name is another origin.
    QTest::newRow("redirect to another origin")
        << fault({{"mode", "redirect"},
                  {"location", QString("http://localhost:%1/v1/channels").arg(m_standIn.port())}})
        << channels << false << true << 0 << "network" << network;
    // The service did answer, but not with anything readable. This is neither a network error nor
    // an API error, so isApiError is false.
    QTest::newRow("success with HTML is an ordinary error")
        << respond(200, "hostile/not-json.html") << videos << false << false << 0 << ""
        << "";
    QTest::newRow("success with an empty body is an ordinary error")
        << respond(200, "") << video << false << false << 0 << ""
        << "";
    // The JSON is complete before the padding starts. A cut inside the padding leaves text that
    // would still parse, so the client has to notice the broken transfer itself instead of
    // trusting the parser.
    QTest::newRow("success cut off is an ordinary error")
        << fault({{"mode", "cut"},
                  {"status", "200"},
                  {"body", R"({"items":[]}                                        )"}})
        << channels << false << false << 0 << ""
        << "";
    // An object in place of the list fails the whole answer, whereas a bad entry inside a proper
    // list is only left out; see hostileAnswers.
    QTest::newRow("success with items of the wrong type")
        << fault({{"mode", "respond"}, {"body", R"({"items":{"id":"x"}})"}}) << channels << false
        << false << 0 << ""
        << "";
    QTest::newRow("success with an item of the wrong type")
        << fault({{"mode", "respond"}, {"body", R"({"item":["v01"]})"}}) << video << false << false
        << 0 << ""
        << "";
}

void TestHttpCatalogueClient::errors()
{
    // Hides the helper function of the same name for the rest of this test.
    QFETCH(QUrlQuery, fault);
    QFETCH(Call, call);
    QFETCH(bool, isNull);
    QFETCH(bool, isApiError);
    QFETCH(int, status);
    QFETCH(QString, code);
    QFETCH(QString, message);

    QVERIFY(m_standIn.setFault(fault));
    const Observed seen = run(*m_client, call);
    QVERIFY(seen.delivered);
    QCOMPARE(seen.isNull, isNull);
    // A null answer is a success, so it must come without an error.
    if (isNull) {
        QVERIFY(!seen.error);
    } else {
        // QVERIFY leaves the function when it fails, so the error can be read on the lines below.
        QVERIFY(seen.error);
        QCOMPARE(seen.error->isApiError, isApiError);
        if (isApiError)
            QCOMPARE(*seen.error, (ApiError{status, code, message, true}));
        else
            QVERIFY(!seen.error->message.isEmpty());
    }
    // One request, never retried. A connection closed before any answer is the exception:
    // Qt's HTTP transport itself resends an idempotent GET on a fresh connection.
    const qsizetype requests = m_standIn.takeLog().size();
    if (QByteArrayView(QTest::currentDataTag()) == "connection dropped")
        QVERIFY(requests >= 1);
    else
        QCOMPARE(requests, 1);
}

void TestHttpCatalogueClient::timeLimitCoversTheWholeExchange()
{
    // Checks the default before shortening it, so that the test need not wait 15 seconds.
    QCOMPARE(m_client->timeLimit(), 15000ms);
    m_client->setTimeLimit(600ms);
    const Call channels = [](HttpCatalogueClient& c, QObject* ctx,
                             std::function<void(Observed)> done) {
        c.listChannels(ctx, [done](auto r) { done(observe(r)); });
    };

    // No answer at all.
    QVERIFY(m_standIn.setFault(fault({{"mode", "hang"}, {"delay", "5"}})));
    QElapsedTimer clock;
    clock.start();
    Observed seen = run(*m_client, channels);
    QVERIFY(seen.delivered);
    QCOMPARE(*seen.error, ApiError::network());
    // Far above the 600 ms limit, to allow for a slow machine, and far below the default of 15
    // seconds, so a limit that was not applied shows up.
    QVERIFY(clock.elapsed() < 3000);

    // A body that keeps trickling in never idles long, yet the exchange as a whole is late.
    QVERIFY(
        m_standIn.setFault(fault({{"mode", "slow"},
                                  {"interval", "0.05"},
                                  {"body", R"({"items":[],"padding":"...................."})"}})));
    clock.restart();
    seen = run(*m_client, channels);
    QVERIFY(seen.delivered);
    QCOMPARE(*seen.error, ApiError::network());
    // A timer that started afresh with every piece received would not fire while the body trickles
    // in. Ending within 1500 ms shows that the 600 ms count from the start of the exchange.
    QVERIFY(clock.elapsed() < 1500);
}

void TestHttpCatalogueClient::sameOriginRedirectIsFollowed()
{
    // The location has no host, so it resolves to the same origin. The opposite case, a redirect
    // to another origin, is a row in errors_data.
    QVERIFY(m_standIn.setFault(
        fault({{"mode", "redirect"}, {"status", "301"}, {"location", "/v1/categories"}})));
    QObject context;
    std::optional<CatalogueResult<QList<Category>>> result;
    m_client->listCategories(&context, [&](auto r) { result = r; });
    QVERIFY(waitFor(result));
    QVERIFY(result->isOk());
    // The same four categories that operationsReadTheCatalogue gets without a redirect.
    QCOMPARE(result->value->size(), 4);
}

void TestHttpCatalogueClient::unreachableService()
{
    // Finds a port on which nobody listens: the system picks a free one for the probe, and the end
    // of the inner block closes it again. The request is then refused at once instead of running
    // into the time limit.
    quint16 port = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    HttpCatalogueClient client(QStringLiteral("http://127.0.0.1:%1").arg(port));
    std::optional<CatalogueResult<QList<Category>>> result;
    QObject context;
    client.listCategories(&context, [&](auto r) { result = r; });
    QVERIFY(waitFor(result));
    QCOMPARE(*result->error, ApiError::network());
    // The one place that spells the message out; the other tests compare with ApiError::network()
    // and would follow any change of the text.
    QCOMPARE(result->error->message, QString::fromUtf8("Немає з'єднання із сервером каталогу"));
}

void TestHttpCatalogueClient::errorBody_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << QByteArray() << "http_error"
                           << "HTTP 418";
    QTest::newRow("plain text") << QByteArray("teapot") << "http_error"
                                << "HTTP 418";
    // The error object is valid but sits inside an array; it is not searched for there.
    QTest::newRow("array") << QByteArray(R"([{"error":{"code":"x"}}])") << "http_error"
                           << "HTTP 418";
    QTest::newRow("error is text") << QByteArray(R"({"error":"boom"})") << "http_error"
                                   << "HTTP 418";
    // A number is not turned into text: the code 429 is ignored like the array given as message.
    QTest::newRow("fields of the wrong type")
        << QByteArray(R"({"error":{"code":429,"message":["m"]}})") << "http_error"
        << "HTTP 418";
    // Empty strings count as absent, so the user never gets a blank message.
    QTest::newRow("empty fields") << QByteArray(R"({"error":{"code":"","message":""}})")
                                  << "http_error"
                                  << "HTTP 418";
    // The message is used even though the code is missing.
    QTest::newRow("message only") << QByteArray(R"({"error":{"message":"Slow down"}})")
                                  << "http_error"
                                  << "Slow down";
    // The three bytes of the mark precede the JSON and have to be skipped before parsing.
    QTest::newRow("both, with a byte-order mark")
        << QByteArray("\xEF\xBB\xBF"
                      R"({"error":{"code":"teapot","message":"Я чайник"}})")
        << "teapot" << QString::fromUtf8("Я чайник");
    // Tags are neither stripped nor escaped at this level; the text is passed on exactly as
    // received.
    QTest::newRow("markup kept as text")
        << QByteArray(R"({"error":{"code":"x","message":"<b>no</b>"}})") << "x"
        << "<b>no</b>";
}

void TestHttpCatalogueClient::errorBody()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, code);
    QFETCH(QString, message);
    // Calls the function directly, without the server. The status given is carried into the error
    // and into the fallback message.
    QCOMPARE(errorFromResponse(418, body), (ApiError{418, code, message, true}));
}

void TestHttpCatalogueClient::operationsReadTheCatalogue()
{
    QObject context;

    std::optional<CatalogueResult<std::optional<Video>>> video;
    m_client->getVideo("v01", &context, [&](auto r) { video = r; });
    QVERIFY(waitFor(video));
    QVERIFY(video->isOk() && video->value->has_value());
    // Two optionals are unwrapped: the outer one is empty on failure, the inner one when the video
    // does not exist. The reference points into `video`, which has to stay unchanged while it is
    // used.
    const Video& v = **video->value;
    QCOMPARE(v.title, QString::fromUtf8("Надія в кожному дні"));
    QCOMPARE(v.durationSeconds, 1800.0);
    QCOMPARE(v.tags->size(), 2);
    QCOMPARE(v.tags->first().titles.en, "Ivan Petrenko");
    QCOMPARE(v.playlists->first(),
             (PlaylistRef{"pl-hope-1", QString::fromUtf8("Недільні проповіді"), 3}));

    std::optional<CatalogueResult<std::optional<Video>>> missing;
    m_client->getVideo("nope", &context, [&](auto r) { missing = r; });
    QVERIFY(waitFor(missing));
    // An unknown id gives a success holding nothing, not an error.
    QVERIFY(missing->isOk() && !missing->value->has_value());

    std::optional<CatalogueResult<std::optional<VideoStats>>> stats;
    m_client->getVideoStats("v02", &context, [&](auto r) { stats = r; });
    QVERIFY(waitFor(stats));
    // Counters that the service does not give stay unset instead of becoming 0, so "unknown" and
    // "none" remain distinct.
    QCOMPARE(**stats->value, (VideoStats{10.0, std::nullopt, std::nullopt, std::nullopt}));

    std::optional<CatalogueResult<QList<Video>>> byIds;
    m_client->getVideosByIds({"v09", "unknown", "v02", "v05"}, &context,
                             [&](auto r) { byIds = r; });
    QVERIFY(waitFor(byIds));
    // The videos come back in the order asked for, v09 before v02, and the unknown id is left out
    // without an error.
    QCOMPARE(idsOf(*byIds->value), (QStringList{"v09", "v02", "v05"}));

    std::optional<CatalogueResult<QList<Channel>>> channels;
    m_client->listChannels(&context, [&](auto r) { channels = r; });
    QVERIFY(waitFor(channels));
    QCOMPARE(channels->value->size(), 3);
    // A missing subscriber count is unset, while a missing text, as on the next line, is an empty
    // string.
    QCOMPARE(channels->value->at(1).subscriberCount, std::nullopt);
    QCOMPARE(channels->value->at(2).primaryLanguage, QString());

    std::optional<CatalogueResult<QList<Tag>>> topics;
    m_client->listTags("topic", &context, [&](auto r) { topics = r; });
    QVERIFY(waitFor(topics));
    QCOMPARE(topics->value->size(), 1);
    QCOMPARE(topics->value->first().titles.en, "Prayer");

    std::optional<CatalogueResult<QList<Collection>>> home;
    m_client->listCollections(true, &context, [&](auto r) { home = r; });
    QVERIFY(waitFor(home));
    QCOMPARE(home->value->size(), 1);

    std::optional<CatalogueResult<std::optional<CollectionWithVideos>>> collection;
    m_client->getCollection("easter", &context, [&](auto r) { collection = r; });
    QVERIFY(waitFor(collection));
    QCOMPARE((*collection->value)->collection.titles.en, "Easter");
    // The order is the collection's own: v02 comes before v01.
    QCOMPARE(idsOf((*collection->value)->videos), (QStringList{"v02", "v01"}));

    std::optional<CatalogueResult<std::optional<PlaylistWithVideos>>> playlist;
    m_client->getPlaylist("pl-word-1", &context, [&](auto r) { playlist = r; });
    QVERIFY(waitFor(playlist));
    QCOMPARE((*playlist->value)->playlist.thumbnailUrl, QString());
    QCOMPARE(idsOf((*playlist->value)->videos), (QStringList{"v07", "v08"}));

    std::optional<CatalogueResult<QList<Playlist>>> playlists;
    m_client->listChannelPlaylists("ch-hope", &context, [&](auto r) { playlists = r; });
    QVERIFY(waitFor(playlists));
    QCOMPARE(playlists->value->size(), 1);

    std::optional<CatalogueResult<QList<Category>>> categories;
    m_client->listCategories(&context, [&](auto r) { categories = r; });
    QVERIFY(waitFor(categories));
    QCOMPARE(categories->value->size(), 4);

    std::optional<CatalogueResult<CommentPage>> disabled;
    m_client->listComments("v08", {}, &context, [&](auto r) { disabled = r; });
    QVERIFY(waitFor(disabled));
    // Disabled comments are a successful answer with a flag, not an error.
    QVERIFY(disabled->value->disabled);
    QVERIFY(disabled->value->items.isEmpty());
}

void TestHttpCatalogueClient::pagesFollowTheirCursors()
{
    QObject context;
    VideoQuery query;
    query.languages = {"uk"};
    query.limit = 3;
    QStringList seen;
    std::optional<QString> cursor;
    do {
        // On the first round there is no cursor yet, and the empty string asks for the first page.
        query.cursor = cursor.value_or(QString());
        std::optional<CatalogueResult<VideoPage>> page;
        m_client->listVideos(query, &context, [&](auto r) { page = r; });
        QVERIFY(waitFor(page));
        QVERIFY(page->isOk());
        seen += idsOf(page->value->items);
        // The loop ends when an answer carries no next cursor. With a limit of 3 the five videos
        // need more than one round, so the cursor is really used.
        cursor = page->value->nextCursor;
    } while (cursor);
    // Newest first; v10 is one millisecond younger than v09's timestamp.
    QCOMPARE(seen, (QStringList{"v10", "v06", "v03", "v02", "v01"}));

    QStringList comments;
    std::optional<QString> token;
    int pages = 0;
    do {
        std::optional<CatalogueResult<CommentPage>> page;
        m_client->listComments("v01", token.value_or(QString()), &context,
                               [&](auto r) { page = r; });
        QVERIFY(waitFor(page));
        for (const Comment& c : page->value->items)
            comments << c.id;
        // The same scheme as above, with a page token in place of the cursor.
        token = page->value->nextPageToken;
        ++pages;
    } while (token);
    // Both the pages and the comments are counted: 25 comments on two pages show that no page was
    // skipped or read twice.
    QCOMPARE(pages, 2);
    QCOMPARE(comments.size(), 25);
    QCOMPARE(comments.first(), "c1");
}

void TestHttpCatalogueClient::randomVideoHonoursExclusions()
{
    QObject context;
    VideoQuery query;
    query.languages = {"en"};
    std::optional<CatalogueResult<std::optional<Video>>> pick;
    m_client->randomVideo(query, {"v07"}, &context, [&](auto r) { pick = r; });
    QVERIFY(waitFor(pick));
    // English has two videos here, v07 and v08. Excluding one leaves a single candidate, which
    // makes a random pick predictable.
    QCOMPARE((*pick->value)->id, "v08");

    // Without this, waitFor would find the old pick and return before the second answer came.
    pick.reset();
    m_client->randomVideo(query, {"v07", "v08"}, &context, [&](auto r) { pick = r; });
    QVERIFY(waitFor(pick));
    QVERIFY(pick->isOk());
    QVERIFY(!pick->value->has_value()); // nothing matches
}

void TestHttpCatalogueClient::hostileAnswers()
{
    QObject context;
    // Every request gets the named file as its answer until the next call, whatever address it
    // asks for.
    auto serve = [this](const QString& file) {
        return m_standIn.setFault(fault({{"mode", "respond"}, {"bodyFile", file}}));
    };
    // Returns an empty optional if no answer came, so callers test `result` before looking inside
    // it.
    auto page = [&]() {
        std::optional<CatalogueResult<VideoPage>> result;
        m_client->listVideos({}, &context, [&](auto r) { result = r; });
        waitFor(result);
        return result;
    };

    QVERIFY(serve("hostile/wrong-types.json"));
    auto result = page();
    QVERIFY(result && result->isOk());
    // Entries that cannot be read are left out one by one; the good ones on the same page are
    // kept.
    QCOMPARE(idsOf(result->value->items), (QStringList{"v-ok", "v-lists"}));
    QCOMPARE(result->value->nextCursor, std::nullopt);
    // Points into `result`, as does `lists` below. Both are invalid once `result` is assigned the
    // next page.
    const Video& ok = result->value->items.at(0);
    // Compared as a whole: every field except the id and the playlists must have fallen back to
    // its default.
    Video defaults;
    defaults.id = "v-ok";
    defaults.playlists = QList<PlaylistRef>{{"pl", QString(), 0}};
    QCOMPARE(ok, defaults);
    const Video& lists = result->value->items.at(1);
    QCOMPARE(lists.categorySlugs, (QStringList{"sermons", "shorts"}));
    QCOMPARE(lists.tags, (QList<TagRef>{{"topic", "t", QString(), {}}}));

    QVERIFY(serve("hostile/huge-numbers.json"));
    result = page();
    QVERIFY(result && result->isOk());
    QCOMPARE(idsOf(result->value->items), (QStringList{"big", "neg", "long"}));
    // Just within the range of a double, whose largest value is about 1.8e308, so it is kept as it
    // is.
    QCOMPARE(result->value->items.at(0).durationSeconds, 1e308);
    // A count that does not fit an int is held at the largest int instead of overflowing.
    QCOMPARE(result->value->items.at(0).playlists->first().videoCount,
             std::numeric_limits<int>::max());
    // A count below zero is raised to 0.
    QCOMPARE(result->value->items.at(1).playlists->first().videoCount, 0);
    QCOMPARE(result->value->items.at(2).durationSeconds, 123456789012345678901234567890.0);

    // A number beyond the range of a double is not JSON that Qt reads: the answer is unreadable.
    QVERIFY(serve("hostile/out-of-range-number.json"));
    result = page();
    QVERIFY(result && !result->isOk());
    QVERIFY(!result->error->isApiError);

    QVERIFY(serve("hostile/moderate-nesting.json"));
    result = page();
    QVERIFY(result && result->isOk());
    // The counterpart of the next case: nesting alone is no reason to refuse an answer.
    QCOMPARE(idsOf(result->value->items), QStringList{"moderate"});

    // Deeper than the JSON reader follows: the answer is unreadable, not a crash.
    QVERIFY(serve("hostile/deep-nesting.json"));
    result = page();
    QVERIFY(result && !result->isOk());
    QVERIFY(!result->error->isApiError);

    QVERIFY(serve("hostile/markup.json"));
    std::optional<CatalogueResult<std::optional<Video>>> video;
    m_client->getVideo("m1", &context, [&](auto r) { video = r; });
    QVERIFY(waitFor(video));
    // The entity stays &amp; and the tags stay in place: the client neither decodes nor removes
    // markup, so whoever shows the title must treat it as plain text.
    QCOMPARE((*video->value)->title,
             "<b>Bold</b> &amp; <script>alert(1)</script> <img src=x onerror=alert(1)>");
    QCOMPARE((*video->value)->channelTitle, "<i>Channel</i>");
}

void TestHttpCatalogueClient::bodyEncodingFaults()
{
    // Invalid UTF-8 is read as a browser reads it: replacement characters, nothing dropped.
    QVERIFY(m_standIn.setFault(
        fault({{"mode", "respond"}, {"bodyFile", "hostile/invalid-utf8.json"}})));
    QObject context;
    std::optional<CatalogueResult<QList<Channel>>> result;
    m_client->listChannels(&context, [&](auto r) { result = r; });
    QVERIFY(waitFor(result));
    QVERIFY(result->isOk());
    // Bad bytes in a title do not cost the channel its place in the list.
    QCOMPARE(result->value->size(), 1);
    QCOMPARE(result->value->first().title, QString::fromUtf8("На\uFFFD\uFFFD end"));
}

void TestHttpCatalogueClient::answersAreReadWithinTheSizeLimit_data()
{
    QTest::addColumn<QUrlQuery>("fault");
    QTest::addColumn<bool>("fails");

    // The sizes come from the client's own constant, so the boundary rows move along when it
    // changes.
    const QString limit = QString::number(HttpCatalogueClient::kBodyLimit);
    const QString over = QString::number(HttpCatalogueClient::kBodyLimit + 1);
    const QString fifty = QString::number(50 * 1024 * 1024);
    QTest::newRow("never ends") << fault({{"mode", "flood"}}) << true;
    // The result is a network error here, not status 500: unlike a body that was cut off, one that
    // exceeds the limit hides the status.
    QTest::newRow("error status that never ends")
        << fault({{"mode", "flood"}, {"status", "500"}}) << true;
    QTest::newRow("50 MB, length announced")
        << fault({{"mode", "flood"}, {"count", "109000"}, {"size", fifty}}) << true;
    // A chunked answer does not announce its length, so the limit can only be kept by counting the
    // bytes as they arrive.
    QTest::newRow("50 MB in chunks")
        << fault({{"mode", "flood"}, {"count", "109000"}, {"size", fifty}, {"chunked", "1"}})
        << true;
    // Together with the "at the limit" rows this fixes the boundary: exactly kBodyLimit bytes are
    // accepted, one more is refused.
    QTest::newRow("one byte over, length announced")
        << fault({{"mode", "flood"}, {"count", "20"}, {"size", over}}) << true;
    QTest::newRow("one byte over, in chunks")
        << fault({{"mode", "flood"}, {"count", "20"}, {"size", over}, {"chunked", "1"}}) << true;
    QTest::newRow("at the limit, length announced")
        << fault({{"mode", "flood"}, {"count", "20"}, {"size", limit}}) << false;
    QTest::newRow("at the limit, in chunks")
        << fault({{"mode", "flood"}, {"count", "20"}, {"size", limit}, {"chunked", "1"}}) << false;
}

// An answer larger than the limit is that request's failure, and the client stops taking
// it in: the service sends little more than the limit and what the sockets buffer.
void TestHttpCatalogueClient::answersAreReadWithinTheSizeLimit()
{
    QFETCH(QUrlQuery, fault);
    QFETCH(bool, fails);

    QVERIFY(m_standIn.setFault(fault));
    QObject context;
    std::optional<CatalogueResult<VideoPage>> page;
    m_client->listVideos({}, &context, [&](auto r) { page = r; });
    QVERIFY(waitFor(page));
    if (fails) {
        QVERIFY(!page->isOk());
        QCOMPARE(*page->error, ApiError::network());
    } else {
        QVERIFY(page->isOk());
        // The default limit of 36 is above 20, so no video is cut from the page.
        QCOMPARE(page->value->items.size(), 20);
    }

    // The entry may appear only after the client has its answer, so the log is polled. Taking it
    // empties it, hence the entries are gathered across the polls.
    QJsonArray log;
    QVERIFY(QTest::qWaitFor([&] {
        for (const QJsonValue& entry : m_standIn.takeLog())
            log.append(entry);
        return !log.isEmpty();
    }));
    QCOMPARE(log.size(), 1); // never asked again
    // The bound below, 40 MiB, is 41943040 bytes and thus less than the 52428800 of the 50 MB
    // rows. Staying under it shows that the transfer was stopped before its end.
    const double sent = log.first().toObject().value("sent").toDouble();
    if (fails)
        QVERIFY2(sent < 40.0 * 1024 * 1024, qPrintable(QString::number(sent)));
}

void TestHttpCatalogueClient::listsHoldWhatWasAsked_data()
{
    // Unset and zero are different cases, which is why this is an optional.
    QTest::addColumn<std::optional<int>>("limit");
    QTest::addColumn<int>("served");
    QTest::addColumn<int>("kept");
    // The limit is applied again to the answer: 500 videos are served and 36 are kept.
    QTest::newRow("36 when not said") << std::optional<int>() << 500 << 36;
    QTest::newRow("five") << std::optional<int>(5) << 40 << 5;
    // The cap on the request counts for the answer too: 500 asked and 150 served leave 100.
    QTest::newRow("never more than 100") << std::optional<int>(500) << 150 << 100;
    QTest::newRow("fewer than asked") << std::optional<int>(36) << 3 << 3;
    // Taken literally, a limit of 0 would empty the page; instead, all 40 videos stay.
    QTest::newRow("a nonsense limit cuts nothing") << std::optional<int>(0) << 40 << 40;
}

// However many videos an answer holds, a page keeps what was asked for.
void TestHttpCatalogueClient::listsHoldWhatWasAsked()
{
    QFETCH(std::optional<int>, limit);
    QFETCH(int, served);
    QFETCH(int, kept);

    QVERIFY(m_standIn.setFault(fault({{"mode", "flood"}, {"count", QString::number(served)}})));
    QObject context;
    VideoQuery query;
    query.limit = limit;
    std::optional<CatalogueResult<VideoPage>> page;
    m_client->listVideos(query, &context, [&](auto r) { page = r; });
    QVERIFY(waitFor(page));
    QVERIFY(page->isOk());
    QCOMPARE(page->value->items.size(), kept);
    QCOMPARE(page->value->items.first().id, "flood-0"); // the first ones, in order
    // Ids count from 0, so a page of 5 ends with flood-4.
    QCOMPARE(page->value->items.last().id, "flood-" + QString::number(kept - 1));

    // A lookup by ids keeps at most one video per id asked for.
    std::optional<CatalogueResult<QList<Video>>> byIds;
    // The fault is still set, so this answer is flooded too: with 500 served and three ids asked
    // for, three videos remain.
    m_client->getVideosByIds({"a", "b", "c"}, &context, [&](auto r) { byIds = r; });
    QVERIFY(waitFor(byIds));
    QVERIFY(byIds->isOk());
    QCOMPARE(byIds->value->size(), std::min(served, 3));
}

// Background checks that hang hold no connection that the viewer's requests need: with
// every connection of the background hanging, what the viewer asks for reaches the
// service and is answered at once.
void TestHttpCatalogueClient::backgroundWorkKeepsItsOwnConnections()
{
    CatalogueClient& background = m_client->background();
    QVERIFY(&background != m_client.get());
    // The background client is its own background, so asking again does not lead to yet another
    // client.
    QCOMPARE(&background.background(), &background);
    QVERIFY(!background.isDemo());

    // Only requests with "tag=" in them hang. The viewer's request for v01 has no such part and is
    // answered normally.
    QVERIFY(m_standIn.setFault(fault({{"mode", "hang"}, {"delay", "60"}, {"match", "tag="}})));
    QObject context;
    int backgroundAnswers = 0;
    // Eight requests are more than the six connections, so every one of them is taken and some
    // requests have to queue.
    for (int i = 1; i <= 8; ++i) {
        VideoQuery query;
        query.tagSlug = "tag-" + QString::number(i);
        background.listVideos(query, &context, [&](auto) { ++backgroundAnswers; });
    }
    // Six at a time reach the service (the connections of one host); they all hang.
    int hanging = 0;
    // Waits until the connections are really occupied before the viewer's request goes out. Each
    // take empties the log, so the entries are summed.
    QVERIFY(QTest::qWaitFor([&] {
        hanging += int(m_standIn.takeLog().size());
        return hanging >= 6;
    }));

    std::optional<CatalogueResult<std::optional<Video>>> video;
    m_client->getVideo("v01", &context, [&](auto r) { video = r; });
    QVERIFY(waitFor(video));
    QVERIFY(video->isOk() && video->value->has_value());
    QCOMPARE((*video->value)->id, "v01");
    // No background request has finished, so the video was answered while they were still hanging,
    // not after one of them made room.
    QCOMPARE(backgroundAnswers, 0);
}

void TestHttpCatalogueClient::answersComeFromTheEventLoop()
{
    QObject context;
    // True for as long as the calls below are on the stack; a callback that sees it true was run
    // from inside the call.
    bool inCall = true;
    std::optional<bool> calledInside;
    // Neither this call nor the next makes a request, so the client has the answer at once and
    // must still hold it back until the event loop runs. Callers may then finish their own setup
    // first.
    m_client->getVideosByIds({}, &context, [&](auto r) {
        QVERIFY(r.isOk() && r.value->isEmpty());
        calledInside = inCall;
    });
    // Combined with the earlier value so that a true recorded by the first callback is not
    // overwritten.
    m_client->getVideo("..", &context,
                       [&](auto) { calledInside = calledInside.value_or(false) || inCall; });
    inCall = false;
    QVERIFY(QTest::qWaitFor([&] { return calledInside.has_value(); }));
    QCOMPARE(*calledInside, false);
}

void TestHttpCatalogueClient::answerDroppedWhenContextIsGone()
{
    int delivered = 0;
    {
        // Destroyed at the end of the block, before the event loop has run, so neither answer can
        // have been delivered by then.
        QObject gone;
        m_client->listChannels(&gone, [&](auto) { ++delivered; });
        // Covers the answers made without a request, which have to respect the context as well.
        m_client->getVideosByIds({}, &gone, [&](auto) { ++delivered; });
    }
    // A later request with a living context marks when the first ones have surely finished.
    QObject alive;
    std::optional<CatalogueResult<QList<Category>>> marker;
    m_client->listCategories(&alive, [&](auto r) { marker = r; });
    QVERIFY(waitFor(marker));
    // Leaves a little more time for a stray callback to show itself before the count is checked.
    QTest::qWait(100);
    // The two are the channel list and the marker; the lookup with no ids sends nothing. Losing
    // the context drops the answer but does not cancel the request.
    QCOMPARE(m_standIn.takeLog().size(), 2); // the request still ran to its end
    QCOMPARE(delivered, 0);
}

// Gives the test an event loop, which the network code needs, but no graphical interface. The
// include after it brings in the code generated for a Q_OBJECT class that is defined in a source
// file instead of a header.
QTEST_GUILESS_MAIN(TestHttpCatalogueClient)
#include "tst_httpcatalogueclient.moc"
