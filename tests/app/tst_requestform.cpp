/*
 * Exercises the request form in three layers: the pure functions of the request namespace through
 * data tables, RequestSender through HTTP posts to a StandIn on loopback, and RequestForm as a set
 * of states on top of a sender. One StandIn and one Texts serve the whole run, and init() clears
 * the fault and the request log before each test, so a test can count log entries as its own.
 * Outcomes arrive through the event loop: a test sets its fault, sends, and then polls until the
 * callback has run or the form has changed state.
 */
#include "requestform.h"
#include "standin.h"
#include "texts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace elmiro;

// The request form: the channel-address check and validation as tables, the sending
// against the catalogue stand-in over loopback, and the form's states.
class TestRequestForm : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void channelAddress_data();
    void channelAddress();
    void validation_data();
    void validation();
    void bodyIsTrimmedAndCut();
    void sendingToTheService_data();
    void sendingToTheService();
    void demoSendsNothing();
    void formFlow();
    void closingWhileSendingDropsTheOutcome();

private:
    StandIn m_standin;
    // No parent is given because the object is a plain member and is destroyed with the test
    // class.
    Texts m_texts{nullptr};
};

void TestRequestForm::initTestCase()
{
    QVERIFY(m_standin.start());
    // The form tests compare whole English sentences, so the language has to be fixed before they
    // run.
    m_texts.setLanguage("en");
}

void TestRequestForm::init()
{
    // An empty query removes a fault that the previous test may have left behind.
    m_standin.setFault({});
    // Taking the log also empties it, so the result is dropped here on purpose. Without this, the
    // counts of sent requests below would include those of earlier tests.
    m_standin.takeLog();
}

// The rows fix the limits from both sides. A handle has 3 to 60 characters after the "@": 2 and 61
// fail, 3 and 60 pass. A channel id has exactly 22 characters after "UC": 21 and 23 fail.
void TestRequestForm::channelAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    const QString id22 = "UCabcdefghijklmnopqrstuv"; // "UC" and 22 characters
    QTest::newRow("handle address") << "https://www.youtube.com/@hope" << true;
    QTest::newRow("no scheme, no www") << "youtube.com/@hope" << true;
    QTest::newRow("surrounding blanks") << "  https://youtube.com/@hope  " << true;
    // Inside an address, case is ignored for the scheme, the host and the path word. A bare id is
    // stricter: the row with a lower-case "uc" further down is refused.
    QTest::newRow("capitals, mobile, channel id path")
        << "HTTPS://M.YOUTUBE.COM/CHANNEL/UCABCDEFGHIJKLMNOPQRSTUV" << true;
    // What follows a complete id is ignored, as long as a slash separates it.
    QTest::newRow("channel id path with more after it")
        << "https://www.youtube.com/channel/" + id22 + "/videos?x=1" << true;
    QTest::newRow("channel id path one short")
        << "https://www.youtube.com/channel/UCabcdefghijklmnopqrstu" << false;
    QTest::newRow("c path") << "http://youtube.com/c/SomeChurch" << true;
    QTest::newRow("user path") << "youtube.com/user/x" << true;
    QTest::newRow("empty c path") << "youtube.com/c/" << false;
    QTest::newRow("handle path of 2") << "youtube.com/@ab/more" << false;
    QTest::newRow("video watch address") << "https://www.youtube.com/watch?v=dQw4w9WgXcQ" << false;
    QTest::newRow("other host") << "https://www.youtube.co/@hope" << false;
    // This name ends in "youtube.com", so a test of the ending alone would let it through. The row
    // above guards the other side, a host that is merely the beginning of the right one.
    QTest::newRow("lookalike host") << "https://notyoutube.com/@hope" << false;
    QTest::newRow("other scheme") << "ftp://youtube.com/@hope" << false;
    // Letters outside Latin count too, and the length is in characters: these three take six bytes
    // in UTF-8. The row with 60 letters would fail if bytes were counted, as it has 120.
    QTest::newRow("bare handle, Cyrillic 3") << "@Бог" << true;
    QTest::newRow("bare handle with . _ -") << "@a.b_c-d" << true;
    QTest::newRow("bare handle of 2") << "@ab" << false;
    QTest::newRow("bare handle of 60") << "@" + QString(60, u'я') << true;
    QTest::newRow("bare handle of 61") << "@" + QString(61, u'я') << false;
    QTest::newRow("bare handle with a blank") << "@ab cd" << false;
    QTest::newRow("bare handle with a slash") << "@abc/d" << false;
    QTest::newRow("bare channel id") << id22 << true;
    QTest::newRow("bare channel id, lower-case uc") << "uc" + id22.mid(2) << false;
    // The pattern has to cover the whole text; finding a good id at its start is not enough.
    QTest::newRow("bare channel id too long") << id22 + "x" << false;
    QTest::newRow("empty") << "" << false;
}

void TestRequestForm::channelAddress()
{
    QFETCH(QString, text);
    // QTEST compares with the "valid" column of the current row, so that column needs no QFETCH.
    QTEST(request::isChannelAddress(text), "valid");
}

// For "add" and "remove" the address decides and an empty comment is fine. For "other" it is
// enough that one of the two is given: a comment of at least three characters or an address of
// whatever form.
void TestRequestForm::validation_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<bool>("urlWrong");
    QTest::addColumn<bool>("commentMissing");
    // The address is a lone blank, which counts as empty, and the comment does not make up for it.
    QTest::newRow("add, empty address") << "add"
                                        << " "
                                        << "hello" << true << false;
    QTest::newRow("add, wrong address") << "add"
                                        << "hope"
                                        << "" << true << false;
    QTest::newRow("add, good address, no comment") << "add"
                                                   << "@hope"
                                                   << "" << false << false;
    QTest::newRow("remove, wrong address") << "remove"
                                           << "youtube.com/watch?v=x"
                                           << "" << true << false;
    QTest::newRow("other, nothing") << "other"
                                    << ""
                                    << "" << false << true;
    // Four characters as typed but two after trimming, so it is still under the limit of three.
    QTest::newRow("other, comment of two") << "other"
                                           << ""
                                           << " ab " << false << true;
    QTest::newRow("other, comment of three") << "other"
                                             << ""
                                             << "abc" << false << false;
    QTest::newRow("other, address instead") << "other"
                                            << "@hope"
                                            << "" << false << false;
    // The text "hope" is refused for "add" above, yet here it is not flagged and even lifts the
    // need for a comment.
    QTest::newRow("other, wrong address is not checked") << "other"
                                                         << "hope"
                                                         << "" << false << false;
}

void TestRequestForm::validation()
{
    QFETCH(QString, kind);
    QFETCH(QString, url);
    QFETCH(QString, comment);
    const request::Validation v = request::validate(kind, url, comment);
    QTEST(v.urlWrong, "urlWrong");
    QTEST(v.commentMissing, "commentMissing");
}

void TestRequestForm::bodyIsTrimmedAndCut()
{
    // Trimming has to come before cutting. The comment is a blank, 1200 letters and a blank:
    // trimmed and then cut it gives 1000 letters, while cutting first would keep the blank and 999
    // letters, which trims to 999.
    const QJsonObject b =
        request::body("add", "  @hope ", " " + QString(1200, u'x') + " ", QString(250, u'c'), "uk");
    QCOMPARE(b.value("kind"), "add");
    QCOMPARE(b.value("url"), "@hope");
    QCOMPARE(b.value("comment").toString().size(), 1000);
    QCOMPARE(b.value("contact").toString().size(), 200);
    QCOMPARE(b.value("language"), "uk");
    // A language that is not accepted is left out of the body altogether, not sent as an empty
    // string.
    QVERIFY(!request::body("other", "", "abc", "", "de").contains("language"));
}

// In the rows with status -1 the code column holds the "result" member of the answer and errorKey
// is not looked at. The other rows describe the ApiError and the text key that the form derives
// from it.
void TestRequestForm::sendingToTheService_data()
{
    QTest::addColumn<QString>("fault"); // stand-in fault query, "" for none
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("status");   // of the ApiError; -1: success
    QTest::addColumn<QString>("code"); // of the ApiError, or the result
    QTest::addColumn<QString>("errorKey");
    QTest::addColumn<int>("timeLimitMs");
    QTest::newRow("accepted") << ""
                              << "@newchurch" << -1 << "received"
                              << "" << 500;
    QTest::newRow("already in the catalogue") << ""
                                              << "https://www.youtube.com/@hope" << -1 << "exists"
                                              << "" << 500;
    // The JSON contains no "&", so QUrlQuery takes all of it as the value of "body".
    QTest::newRow("too many")
        << R"(mode=respond&status=429&body={"error":{"code":"too_many_requests","message":"Забагато"}})"
        << "@x12" << 429 << "too_many_requests"
        << "request.tooMany" << 500;
    QTest::newRow("invalid channel address")
        << R"(mode=respond&status=400&body={"error":{"code":"invalid_channel_url","message":"x"}})"
        << "@x12" << 400 << "invalid_channel_url"
        << "request.badUrl" << 500;
    // Different status and code from the row above, but the same text key: both tell the viewer
    // that the address is at fault.
    QTest::newRow("channel not found")
        << R"(mode=respond&status=404&body={"error":{"code":"channel_not_found","message":"x"}})"
        << "@x12" << 404 << "channel_not_found"
        << "request.badUrl" << 500;
    // The body gives no code of its own, so a general one is filled in while the HTTP status is
    // kept.
    QTest::newRow("error without a body") << "mode=respond&status=500&body=oops"
                                          << "@x12" << 500 << "http_error"
                                          << "request.failed" << 500;
    // An HTTP success can still end as an ApiError, which then carries the status 200. Code that
    // reads the status must not take 200 for a good outcome.
    QTest::newRow("success that is not JSON")
        << "mode=respond&status=200&contentType=text/plain&body=OK"
        << "@x12" << 200 << "http_error"
        << "request.failed" << 500;
    // A success whose body is JSON but not an object is an accepted request; only
    // JSON's null counts as no body.
    QTest::newRow("success that is a JSON text") << R"(mode=respond&status=201&body="ok")"
                                                << "@x12" << -1 << ""
                                                << "" << 500;
    QTest::newRow("success that is true") << "mode=respond&status=200&body=true"
                                          << "@x12" << -1 << ""
                                          << "" << 500;
    // The escaped bytes are the UTF-8 byte-order mark. It and the blanks around the number must
    // not keep the body from being read as JSON.
    QTest::newRow("success that is a number, with a byte-order mark")
        << "mode=respond&status=202&body=%EF%BB%BF 12 "
        << "@x12" << -1 << ""
        << "" << 500;
    QTest::newRow("success that is null") << "mode=respond&status=200&body=null"
                                          << "@x12" << 200 << "http_error"
                                          << "request.failed" << 500;
    // Putting brackets around a bare value to parse it would turn this text into the array [1,2];
    // the row makes sure that it still counts as unreadable.
    QTest::newRow("success that is two JSON texts") << "mode=respond&status=200&body=1,2"
                                                    << "@x12" << 200 << "http_error"
                                                    << "request.failed" << 500;
    QTest::newRow("no answer in time") << "mode=hang&delay=3"
                                       << "@x12" << 0 << "network"
                                       << "request.failed" << 500;
    // Time enough to read it all: only the size limit ends these.
    QTest::newRow("answer announced beyond the size limit") << "mode=flood&count=1&size=50000000"
                                                            << "@x12" << 0 << "network"
                                                            << "request.failed" << 10000;
    QTest::newRow("answer that never ends") << "mode=flood&chunked=1"
                                            << "@x12" << 0 << "network"
                                            << "request.failed" << 10000;
}

void TestRequestForm::sendingToTheService()
{
    QFETCH(QString, fault);
    QFETCH(QString, url);
    QFETCH(int, status);
    QFETCH(QString, code);
    QFETCH(QString, errorKey);
    QFETCH(int, timeLimitMs);
    if (!fault.isEmpty()) {
        QUrlQuery q(fault);
        // The rows leave the path out; it is added here so that the endpoint is named once for all
        // of them.
        q.addQueryItem("path", "/v1/requests");
        QVERIFY(m_standin.setFault(q));
    }

    // The extra slash must not end up in the request: the target checked below is "/v1/requests",
    // without a doubled slash.
    RequestSender sender(m_standin.baseUrl() + "/");
    sender.setTimeLimit(std::chrono::milliseconds(timeLimitMs));
    std::optional<QJsonValue> response;
    std::optional<ApiError> error;
    bool done = false;
    const QJsonObject body = request::body("add", url, "A church", "", "en");
    // The callback writes into locals by reference, so they are declared before the request and
    // read only once done is set.
    sender.sendRequest(body, this, [&](std::optional<QJsonValue> r, std::optional<ApiError> e) {
        response = std::move(r);
        error = std::move(e);
        done = true;
    });
    // Longer than the 500 ms limit of most rows, but shorter than the 10000 ms of the flood rows.
    // A flood that was stopped by the time limit alone would therefore fail here.
    QTRY_VERIFY_WITH_TIMEOUT(done, 5000);

    if (status < 0) {
        QVERIFY(!error);
        QVERIFY(response);
        // For an answer that is not an object, toObject() gives an empty one and the result reads
        // as "", which is what those rows expect.
        QCOMPARE(response->toObject().value("result").toString(), code);
    } else {
        // Exactly one of the two optionals is filled, whichever way the request ended.
        QVERIFY(error && !response);
        QCOMPARE(error->status, status);
        QCOMPARE(error->code, code);
        QCOMPARE(request::errorTextKey(*error), errorKey);
    }

    // A flooded answer is logged once the stand-in stops sending it.
    QJsonArray log;
    const auto logged = [&] {
        for (const QJsonValue& entry : m_standin.takeLog())
            log.append(entry);
        return !log.isEmpty();
    };
    QTRY_VERIFY_WITH_TIMEOUT(logged(), 5000);
    // A failed answer must not have led to a second post by now.
    QCOMPARE(log.size(), 1);
    const QJsonObject sent = log[0].toObject();
    QCOMPARE(sent.value("method"), "POST");
    QCOMPARE(sent.value("target"), "/v1/requests");
    // Both sides are compared as parsed objects, so spacing and the order of members do not
    // matter.
    QCOMPARE(QJsonDocument::fromJson(sent.value("body").toString().toUtf8()).object(), body);
    // The log holds each header as a pair of name and value. Putting them in a map makes the
    // checks independent of their order.
    QVariantMap headers;
    for (const QJsonValue& h : sent.value("headers").toArray())
        headers.insert(h[0].toString(), h[1].toString());
    QCOMPARE(headers.value("accept"), "application/json");
    QCOMPARE(headers.value("content-type"), "application/json");
}

void TestRequestForm::demoSendsNothing()
{
    // An empty service address puts the sender in demo mode. The braces matter: with QString()
    // this line would declare a function.
    RequestSender sender(QString{});
    RequestForm form(sender, m_texts, nullptr);
    form.openRequest();
    form.setUrl("@hope");
    form.submit();
    // Even without a network the outcome is not delivered inside submit(), so the form passes
    // through the same sending state as with a real service.
    QVERIFY(form.isSending());
    QTRY_VERIFY(!form.isSending());
    QCOMPARE(form.errorKey(), "request.demo");
    QCOMPARE(form.errorText(), "Messages are not sent in demo mode.");
    QVERIFY(!form.succeeded());
    QVERIFY(m_standin.takeLog().isEmpty());
}

void TestRequestForm::formFlow()
{
    RequestSender sender(m_standin.baseUrl());
    RequestForm form(sender, m_texts, nullptr);
    QVERIFY(!form.isOpen());
    // An unknown kind falls back to "add" and still opens the form.
    form.openRequest("bogus");
    QVERIFY(form.isOpen());
    QCOMPARE(form.kind(), "add");
    QVERIFY(form.needsAddress());

    // Nothing is shown before the first attempt; afterwards it follows every change.
    form.setUrl("not a channel");
    QVERIFY(!form.showUrlHint());
    // The address is wrong, so the attempt ends here: it turns the hints on but sends nothing.
    form.submit();
    QVERIFY(form.tried());
    QVERIFY(form.showUrlHint());
    QVERIFY(!form.isSending());
    form.setKind("other");
    QVERIFY(!form.needsAddress()); // the dialog marks the address optional, the comment not
    QVERIFY(!form.showUrlHint());
    // The wrong address had satisfied "other" until now. With it gone nothing is given, so the
    // comment becomes required.
    form.setUrl("");
    QVERIFY(form.showCommentHint());
    form.setComment("Hi");
    QVERIFY(form.showCommentHint());
    form.setComment(QString(1500, u'a'));
    // The setter cuts the text itself, so the form never holds more than the 1000 characters that
    // the body may carry.
    QCOMPARE(form.comment().size(), 1000);
    QVERIFY(!form.showCommentHint());

    // Opening again the same way keeps what was typed; another kind starts afresh.
    form.openRequest("add");
    // The kind was switched to "other" by hand, yet asking for "add" again does not reset it: the
    // form goes by how it was opened, not by the kind chosen since.
    QCOMPARE(form.kind(), "other");
    QCOMPARE(form.comment().size(), 1000);
    form.openRequest("remove", "https://www.youtube.com/@hope", "Hope");
    QCOMPARE(form.kind(), "remove");
    QCOMPARE(form.url(), "https://www.youtube.com/@hope");
    QCOMPARE(form.channelTitle(), "Hope");
    QVERIFY(form.comment().isEmpty());
    // A fresh start also forgets the earlier attempt, so no hints show until the next submit().
    QVERIFY(!form.tried());

    // A failure keeps the form; Send works again.
    QUrlQuery tooMany(R"(mode=respond&status=429&body={"error":{"code":"too_many_requests"}})");
    // This error has no message member. The sentence shown comes from the code by way of Texts,
    // not from the service.
    QVERIFY(m_standin.setFault(tooMany));
    form.submit();
    QTRY_VERIFY(!form.isSending());
    QCOMPARE(form.errorText(), "Too many messages today. Please try again tomorrow.");
    QCOMPARE(form.url(), "https://www.youtube.com/@hope");
    m_standin.setFault({});
    form.submit();
    // submit() clears the old error at once, before the new answer is in.
    QVERIFY(form.errorText().isEmpty());
    QTRY_VERIFY(form.succeeded());
    QCOMPARE(form.successTitle(), "Thank you! Your message has been sent");
    QCOMPARE(form.successHint(), "The editors will review your request shortly.");
    form.closeRequest();
    QVERIFY(!form.isOpen());

    form.openRequest("add", "@hope");
    form.submit();
    QTRY_VERIFY(form.succeeded());
    QCOMPARE(form.successTitle(), "This channel is already in the app");
    QCOMPARE(form.successHint(), "You can find it under “Channels”.");
}

void TestRequestForm::closingWhileSendingDropsTheOutcome()
{
    // The half-second hang leaves time to close and reopen the form while the request is still on
    // its way.
    QVERIFY(m_standin.setFault(QUrlQuery("mode=hang&delay=0.5")));
    RequestSender sender(m_standin.baseUrl());
    RequestForm form(sender, m_texts, nullptr);
    form.openRequest("add", "@newchurch");
    form.submit();
    QVERIFY(form.isSending());
    form.closeRequest();
    QVERIFY(!form.isSending());
    // Reopened with the same values, so an outcome of the first request that slipped through would
    // look as if it belonged to this form.
    form.openRequest("add", "@newchurch");
    // Well past the 0.5 seconds of the hang, so the late answer has had its chance to arrive.
    QTest::qWait(1200);
    QVERIFY(!form.succeeded());
    QVERIFY(form.errorText().isEmpty());
    QCOMPARE(m_standin.takeLog().size(), 1); // it was still sent
}

// No windows are needed, but the application object is: network replies and the QTRY waits depend
// on its event loop.
QTEST_GUILESS_MAIN(TestRequestForm)
#include "tst_requestform.moc"
