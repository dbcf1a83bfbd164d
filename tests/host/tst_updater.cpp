#include "minisign.h"
#include "semver.h"
#include "updatefixture.h"
#include "updater.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace elmiro;
using namespace updatetest;

// Declared ahead because Setup names it in its signature, and Setup must be registered as a
// metatype before the class uses it.
class TestUpdater;
using Setup = std::function<void(TestUpdater&)>;
using Mangle = std::function<QByteArray(QByteArray)>;
// Lets functions travel through QTest::addColumn and QFETCH, so that a data row can carry its own
// piece of code.
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(Mangle)

class TestUpdater : public QObject {
    Q_OBJECT
public:
    QTemporaryDir dir;
    QString key, pub, otherKey;
    QString release;
    std::unique_ptr<StandIn> standIn;
    // A script that really runs: updatePass starts the installed file and compares what it prints,
    // so its text and the expected output there must change together.
    QByteArray payload = QByteArrayLiteral("#!/bin/sh\necho new build 0.1.33\n");

    QString manifestPath() const { return release + "/updates/latest-" + updateTarget() + ".json"; }
    QJsonObject manifest() const
    {
        return QJsonDocument::fromJson(readAll(manifestPath())).object();
    }
    // A QVERIFY that fails in a helper like this one leaves only the helper. The caller goes on,
    // which is why updatePass asks currentTestFailed() after the setup.
    void setManifest(const QJsonObject& m) const
    {
        QVERIFY(writeAll(manifestPath(), QJsonDocument(m).toJson()));
    }
    QJsonObject platform() const
    {
        return manifest()["platforms"].toObject()[updateTarget()].toObject();
    }
    // Qt's JSON objects are values, so editing a nested one changes a copy. Each level is
    // therefore put back into its parent before the manifest is written.
    void setPlatform(const QJsonObject& p) const
    {
        QJsonObject m = manifest();
        QJsonObject platforms = m["platforms"].toObject();
        platforms[updateTarget()] = p;
        m["platforms"] = platforms;
        setManifest(m);
    }
    // Builds a new release and returns the path of the package; callers take an empty path as
    // failure. An empty key or payload is replaced by the fixture's own, so a row names only what
    // it wants to differ. The target is overwritten in any case.
    QString package(Package p)
    {
        if (p.key.isEmpty())
            p.key = key;
        if (p.payload.isEmpty())
            p.payload = payload;
        p.target = updateTarget();
        // The old release is removed first, so that edits made to its manifest or package by an
        // earlier row do not carry over.
        QDir(release).removeRecursively();
        return makePackage(release, p);
    }

private slots:
    void initTestCase();
    void init();
    void versionOrder_data();
    void versionOrder();
    void publicKeyForms();
    void signatures_data();
    void signatures();
    void manifestFields_data();
    void manifestFields();
    void updatePass_data();
    void updatePass();
    void setupRefusals_data();
    void setupRefusals();
};

// The order matters: the keys must exist before a package can be signed, and the release directory
// before the service is started on it. The second key pair serves only to sign packages that the
// configured public key must refuse.
void TestUpdater::initTestCase()
{
    QVERIFY(dir.isValid());
    pub = makeKey(dir.filePath("keys"));
    QVERIFY(!pub.isEmpty());
    key = dir.filePath("keys/update.key");
    QVERIFY(!makeKey(dir.filePath("other")).isEmpty());
    otherKey = dir.filePath("other/update.key");
    release = dir.filePath("release");
    QDir().mkpath(release);
    standIn = std::make_unique<StandIn>(release);
    QVERIFY(standIn->isRunning());
}

// Qt Test calls this before every data row, so a fault set by one row does not reach the next.
void TestUpdater::init()
{
    QVERIFY(standIn->setFault("none"));
}

void TestUpdater::versionOrder_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order"); // -1: a < b, 0: equal, 1: a > b, 9: a or b is no version

    QTest::newRow("patch") << "0.1.33"
                           << "0.1.32" << 1;
    // Compared as text, 0.1.10 would come before 0.1.9, because "1" sorts before "9".
    QTest::newRow("numeric, not text") << "0.1.10"
                                       << "0.1.9" << 1;
    QTest::newRow("minor over patch") << "0.2.0"
                                      << "0.1.99" << 1;
    QTest::newRow("major") << "1.0.0"
                           << "0.99.99" << 1;
    QTest::newRow("same") << "0.1.32"
                          << "0.1.32" << 0;
    QTest::newRow("build metadata ignored") << "0.1.32+build.7"
                                            << "0.1.32" << 0;
    // A release candidate is older than the release it leads to, but newer than the release before
    // it, as the next row shows.
    QTest::newRow("pre-release before release") << "0.1.33-rc.1"
                                                << "0.1.33" << -1;
    QTest::newRow("pre-release after the last release") << "0.1.33-rc.1"
                                                        << "0.1.32" << 1;
    QTest::newRow("numeric pre-release ids") << "1.0.0-rc.10"
                                             << "1.0.0-rc.9" << 1;
    // A purely numeric identifier ranks below one with letters, whatever its value.
    QTest::newRow("numeric before alphanumeric") << "1.0.0-1"
                                                 << "1.0.0-alpha" << -1;
    QTest::newRow("longer pre-release later") << "1.0.0-alpha.1"
                                              << "1.0.0-alpha" << 1;
    QTest::newRow("two parts") << "0.1"
                               << "0.1.32" << 9;
    QTest::newRow("leading zero") << "0.01.33"
                                  << "0.1.32" << 9;
    QTest::newRow("prefix v") << "v0.1.33"
                              << "0.1.32" << 9;
    QTest::newRow("blank") << ""
                           << "0.1.32" << 9;
    QTest::newRow("trailing text") << "0.1.33 beta"
                                   << "0.1.32" << 9;
    QTest::newRow("empty pre-release id") << "0.1.33-rc..1"
                                          << "0.1.32" << 9;
}

void TestUpdater::versionOrder()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);
    const auto va = SemVer::parse(a);
    const auto vb = SemVer::parse(b);
    // In these rows only one side needs to be unreadable. Such a pair must not count as newer, so
    // a malformed version cannot start an update.
    if (order == 9) {
        QVERIFY(!va || !vb);
        QVERIFY(!isNewerVersion(a, b));
        return;
    }
    QVERIFY(va && vb);
    // The result must be exactly -1, 0 or 1, not just any number with the right sign, and swapping
    // the sides must negate it.
    QCOMPARE(va->compare(*vb), order);
    QCOMPARE(vb->compare(*va), -order);
    QCOMPARE(isNewerVersion(a, b), order > 0);
}

void TestUpdater::publicKeyForms()
{
    QString error;
    const auto line = MinisignPublicKey::parse(pub, &error);
    QVERIFY2(line, qPrintable(error));
    // The base64 text of the whole public key file: 152 characters.
    const QByteArray file = readAll(dir.filePath("keys/update.pub")).toBase64();
    // Base64 writes four characters for three bytes, so 152 characters stand for a file of 112 to
    // 114 bytes.
    QCOMPARE(file.size(), 152);
    const auto whole = MinisignPublicKey::parse(QString::fromLatin1(file), &error);
    QVERIFY2(whole, qPrintable(error));
    QCOMPARE(whole->key, line->key);
    QCOMPARE(whole->keyId, line->keyId);

    // The bad keys are an empty text, a fragment, the key with its last four characters cut, the
    // key with four added, and the key with its first two characters changed. Cutting or adding a
    // whole group of four leaves readable base64, so the decoded length has to be checked as well.
    for (const QString& bad : {QString(), QStringLiteral("RWQ"), pub.left(pub.size() - 4),
                               pub + QStringLiteral("AAAA"), QString(pub).replace(0, 2, "AA")}) {
        error.clear();
        QVERIFY2(!MinisignPublicKey::parse(bad, &error), qPrintable(bad));
        QVERIFY(!error.isEmpty());
    }
}

namespace {

// Flips one base64 character of a line of a signature file, keeping it valid base64.
QByteArray flipped(const QByteArray& signatureFile, int line, int column)
{
    QList<QByteArray> lines = signatureFile.split('\n');
    // A reference into the list, so the change below lands in the joined result. The line and the
    // column must exist; neither is checked.
    char& c = lines[line][column];
    // The character changes in any case: "A" becomes "B", and anything else becomes "A".
    c = c == 'A' ? 'B' : 'A';
    return lines.join('\n');
}

// Lines count from 0. In a minisign file these are the untrusted comment, the package signature,
// the trusted comment and the global signature, which covers the package signature and the trusted
// comment.
QByteArray replacedLine(const QByteArray& signatureFile, int line, const QByteArray& text)
{
    QList<QByteArray> lines = signatureFile.split('\n');
    lines[line] = text;
    return lines.join('\n');
}

} // namespace

void TestUpdater::signatures_data()
{
    QTest::addColumn<bool>("legacy");
    QTest::addColumn<bool>("byOtherKey");
    QTest::addColumn<Mangle>("mangle");
    QTest::addColumn<bool>("tamperPackage");
    QTest::addColumn<QString>("refusal"); // empty: verified

    const Mangle same = [](QByteArray s) { return s; };
    // Every case runs for both signature forms, since they differ in what is signed: the package
    // itself in the legacy form, its hash in the prehashed one.
    for (bool legacy : {false, true}) {
        const char* form = legacy ? "legacy Ed" : "prehashed ED";
        auto row = [&](const char* name) -> QTestData& {
            return QTest::addRow("%s: %s", form, name);
        };
        row("valid") << legacy << false << same << false << QString();
        row("tampered package") << legacy << false << same << true
                                << "the signature does not match the package";
        row("another key") << legacy << true << same << false
                           << "the package is signed by another key";
        // Column 60 starts the group of four that decodes to bytes 45 to 47, past the 2 algorithm
        // bytes and the 8 bytes of the key id. The damage breaks the global signature too, so the
        // expected text holds only if the package signature is checked first.
        row("flipped signature byte")
            << legacy << false << Mangle([](QByteArray s) { return flipped(s, 1, 60); }) << false
            << "the signature does not match the package";
        // Column 6 falls in bytes 4 and 5 of the decoded line, inside the key id. The signature
        // bytes stay intact, yet the id no longer matches the configured key.
        row("flipped key id") << legacy << false
                              << Mangle([](QByteArray s) { return flipped(s, 1, 6); }) << false
                              << "the package is signed by another key";
        // The package signature still holds here, so only the global signature can reveal the
        // edit.
        row("edited trusted comment") << legacy << false << Mangle([](QByteArray s) {
            return replacedLine(s, 2, "trusted comment: version:0.1.99 target:any");
        }) << false << "the trusted comment's signature is not valid";
        row("flipped global signature")
            << legacy << false << Mangle([](QByteArray s) { return flipped(s, 3, 20); }) << false
            << "the trusted comment's signature is not valid";
    }
    // These rows must already fail in MinisignSignature::parse, before a key or the package comes
    // into play.
    auto malformed = [&](const char* name, const Mangle& m) {
        QTest::addRow("malformed: %s", name)
            << false << false << m << false << "the package signature is malformed";
    };
    malformed("not base64", [](QByteArray s) { return replacedLine(s, 1, "RU*not base64*"); });
    // Forty characters decode to 30 bytes, while a full line holds 74: 2 for the algorithm, 8 for
    // the key id and 64 for the signature.
    malformed("short signature line",
              [](QByteArray s) { return replacedLine(s, 1, s.split('\n')[1].left(40)); });
    // Only the second algorithm byte changes. Length and encoding stay valid, so the algorithm
    // itself has to be checked.
    malformed("unknown algorithm", [](QByteArray s) {
        QByteArray raw = QByteArray::fromBase64(s.split('\n')[1]);
        raw[1] = 'x';
        return replacedLine(s, 1, raw.toBase64());
    });
    malformed("no trusted comment", [](QByteArray s) {
        return replacedLine(s, 2, s.split('\n')[2].replace("trusted comment: ", "comment: "));
    });
    malformed("no untrusted comment", [](QByteArray s) { return replacedLine(s, 0, "hello"); });
    malformed("missing line", [](QByteArray s) {
        QList<QByteArray> lines = s.split('\n');
        lines.removeAt(3);
        return lines.join('\n');
    });
    malformed("empty", [](QByteArray) { return QByteArray(); });
}

// Signs a real package, applies the row's damage, then expects a refusal either from parsing or
// from verification. An empty refusal means that both have to succeed.
void TestUpdater::signatures()
{
    QFETCH(bool, legacy);
    QFETCH(bool, byOtherKey);
    QFETCH(Mangle, mangle);
    QFETCH(bool, tamperPackage);
    QFETCH(QString, refusal);

    const QString path = package({byOtherKey ? otherKey : key, "0.1.33", {}, {}, legacy, {}, {}});
    QVERIFY(!path.isEmpty());
    if (tamperPackage) {
        QByteArray bytes = readAll(path);
        // Flips one bit and keeps the size, so nothing but the signature can show the change.
        bytes[5] = bytes[5] ^ 0x01;
        QVERIFY(writeAll(path, bytes));
    }
    // Only the copy in memory is mangled; the signature file on disk stays as it was made.
    const QByteArray signatureFile = mangle(readAll(path + ".minisig"));
    QString error;
    const auto keyOk = MinisignPublicKey::parse(pub, &error);
    QVERIFY(keyOk);
    const auto signature = MinisignSignature::parse(signatureFile, &error);
    // A failed parse ends the row. The message is compared by its beginning, so the parser may add
    // details after it.
    if (!signature) {
        QVERIFY2(!refusal.isEmpty() && error.startsWith(refusal), qPrintable(error));
        return;
    }
    QCOMPARE(signature->prehashed, !legacy);
    // Verifying from the file and from bytes in memory must give the same verdict, with an empty
    // text for success.
    QCOMPARE(verifyMinisignFile(path, *signature, *keyOk), refusal);
    QCOMPARE(verifyMinisignData(readAll(path), *signature, *keyOk), refusal);
}

void TestUpdater::manifestFields_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("refusal"); // empty: accepted

    // Only the shape of a signature. The "complete" row is accepted with it, so parsing a manifest
    // must not decode the signature; that is left to the install. The doubled backslashes put JSON
    // escapes into the text, since a JSON string may not hold a raw line break.
    const QByteArray sig =
        "\"signature\": \"untrusted comment: x\\nRW\\ntrusted comment: y\\nAA\\n\"";
    // Wraps the given fields into a manifest for one platform. The comma is left out when there
    // are no top fields, so that "no version" fails for the missing field and not for broken JSON.
    auto manifest = [&](const QByteArray& top, const QByteArray& platform) {
        return "{" + top + (top.isEmpty() ? "" : ", ") + "\"platforms\": {\"linux-x86_64\": {" +
               platform + "}}}";
    };
    const QByteArray fullPlatform = "\"url\": \"https://example.org/p\", " + sig + ", \"size\": 12";
    QTest::newRow("complete") << manifest("\"version\": \"0.1.33\", \"notes\": \"n\"", fullPlatform)
                              << QString();
    QTest::newRow("notes absent") << manifest("\"version\": \"0.1.33\"", fullPlatform) << QString();
    QTest::newRow("not JSON") << QByteArray("<html>502</html>")
                              << "the update manifest is not a JSON object";
    QTest::newRow("a JSON array") << QByteArray("[]") << "the update manifest is not a JSON object";
    QTest::newRow("cut off") << manifest("\"version\": \"0.1.33\"", fullPlatform).left(40)
                             << "the update manifest is not a JSON object";
    QTest::newRow("no version") << manifest("", fullPlatform)
                                << "the update manifest lacks \"version\"";
    // A number must not be turned into a text quietly; the "size a text" row asks the same in the
    // other direction.
    QTest::newRow("version a number")
        << manifest("\"version\": 33", fullPlatform) << "the update manifest lacks \"version\"";
    QTest::newRow("version not semantic")
        << manifest("\"version\": \"latest\"", fullPlatform)
        << "the update manifest's version is not a semantic version";
    QTest::newRow("notes a list") << manifest("\"version\": \"0.1.33\", \"notes\": [1]",
                                              fullPlatform)
                                  << "the update manifest's notes are not a text";
    QTest::newRow("no package for us")
        << QByteArray("{\"version\": \"0.1.33\", \"platforms\": {\"windows-x86_64\": {}}}")
        << "the update manifest has no package for linux-x86_64";
    QTest::newRow("no url") << manifest("\"version\": \"0.1.33\"", sig + ", \"size\": 12")
                            << "the update manifest lacks \"url\"";
    QTest::newRow("file url") << manifest("\"version\": \"0.1.33\"",
                                          "\"url\": \"file:///bin/sh\", " + sig + ", \"size\": 12")
                              << "the package address is not an http(s) address";
    QTest::newRow("no signature") << manifest("\"version\": \"0.1.33\"",
                                              "\"url\": \"https://example.org/p\", \"size\": 12")
                                  << "the update manifest lacks \"signature\"";
    QTest::newRow("no size") << manifest("\"version\": \"0.1.33\"",
                                         "\"url\": \"https://example.org/p\", " + sig)
                             << "the update manifest lacks the package's \"size\"";
    QTest::newRow("size a text") << manifest("\"version\": \"0.1.33\"",
                                             "\"url\": \"https://example.org/p\", " + sig +
                                                 ", \"size\": \"12\"")
                                 << "the update manifest lacks the package's \"size\"";
    // A size counts bytes, so a fraction is refused and not rounded.
    QTest::newRow("size fractional")
        << manifest("\"version\": \"0.1.33\"",
                    "\"url\": \"https://example.org/p\", " + sig + ", \"size\": 1.5")
        << "the update manifest lacks the package's \"size\"";
}

void TestUpdater::manifestFields()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, refusal);
    QString error;
    // The target is fixed here, so the rows do not depend on the machine that runs the test.
    const auto m = UpdateManifest::parse(json, QStringLiteral("linux-x86_64"), &error);
    // On success the error must stay empty, which is the same value the accepted rows carry as
    // their refusal.
    QCOMPARE(error, refusal);
    QCOMPARE(m.has_value(), refusal.isEmpty());
    if (m) {
        QCOMPARE(m->version, QStringLiteral("0.1.33"));
        QCOMPARE(m->size, 12);
    }
}

namespace {

// The empty key is filled in by package() with the one that matches the configured public key.
void plainPackage(TestUpdater& t)
{
    QVERIFY(!t.package({{}, "0.1.33", {}, "- new", false, {}, {}}).isEmpty());
}

} // namespace

void TestUpdater::updatePass_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("checked");   // "offer", "none", or the check's error
    QTest::addColumn<QString>("installed"); // empty: installed; "*": any error; else the error

    QTest::newRow("signed update") << Setup(plainPackage) << "offer"
                                   << "";
    QTest::newRow("legacy signature") << Setup([](TestUpdater& t) {
        QVERIFY(!t.package({{}, "0.1.33", {}, {}, true, {}, {}}).isEmpty());
    }) << "offer"
                                      << "";
    // Index 10 of the default payload is the "e" of "echo", right after the first line and its
    // line break. Overwriting it keeps the size, so the size check passes and the signature has to
    // catch it.
    QTest::newRow("tampered package") << Setup([](TestUpdater& t) {
        const QString path = t.package({{}, "0.1.33", {}, {}, false, {}, {}});
        QByteArray bytes = readAll(path);
        bytes[10] = 'X';
        QVERIFY(writeAll(path, bytes));
    }) << "offer"
                                      << "the signature does not match the package";
    QTest::newRow("signed by another key") << Setup([](TestUpdater& t) {
        QVERIFY(!t.package({t.otherKey, "0.1.33", {}, {}, false, {}, {}}).isEmpty());
    }) << "offer"
                                           << "the package is signed by another key";
    // The signature is damaged in the manifest, not in the file beside the package, so this row
    // also shows that the updater verifies the one from the manifest. The check still offers the
    // update, as it does not verify signatures.
    QTest::newRow("mangled signature") << Setup([](TestUpdater& t) {
        t.package({{}, "0.1.33", {}, {}, false, {}, {}});
        QJsonObject p = t.platform();
        p["signature"] = QString::fromUtf8(flipped(p["signature"].toString().toUtf8(), 1, 70));
        t.setPlatform(p);
    }) << "offer"
                                       << "the signature does not match the package";
    QTest::newRow("mangled trusted comment") << Setup([](TestUpdater& t) {
        t.package({{}, "0.1.33", {}, {}, false, {}, {}});
        QJsonObject p = t.platform();
        p["signature"] = p["signature"].toString().replace("target:", "target: x");
        t.setPlatform(p);
    }) << "offer"
                                             << "the trusted comment's signature is not valid";
    // Package and signature are genuine, only the manifest lies about the version. The install can
    // notice this because the signed comment still names 0.1.30.
    QTest::newRow("older package passed off as newer")
        << Setup([](TestUpdater& t) {
               t.package({{}, "0.1.30", {}, {}, false, {}, {}});
               QJsonObject m = t.manifest();
               m["version"] = "0.1.33";
               t.setManifest(m);
           })
        << "offer"
        << "the signed comment does not name version 0.1.33";
    QTest::newRow("manifest not JSON") << Setup([](TestUpdater& t) {
        QVERIFY(t.standIn->setFault("body",
                                    {{"body", "{\"version\": \"0.1.33\""}, {"path", "/updates"}}));
    }) << "the update manifest is not a JSON object"
                                       << "";
    QTest::newRow("manifest without size") << Setup([](TestUpdater& t) {
        t.package({{}, "0.1.33", {}, {}, false, {}, {}});
        QJsonObject p = t.platform();
        p.remove("size");
        t.setPlatform(p);
    }) << "the update manifest lacks the package's \"size\""
                                           << "";
    // The answer is held back beyond the stall limit of 1000 ms that updatePass sets.
    QTest::newRow("manifest that never comes") << Setup([](TestUpdater& t) {
        QVERIFY(t.standIn->setFault("hang", {{"delay", "3"}, {"path", "/updates"}}));
    }) << "the transfer stalled"
                                               << "";
    QTest::newRow("service error") << Setup([](TestUpdater& t) {
        QVERIFY(t.standIn->setFault("status", {{"status", "500"}}));
    }) << "the update service answered 500"
                                   << "";
    // The connection ends early, and the wording of that error is left open, hence the "*".
    QTest::newRow("truncated download") << Setup([](TestUpdater& t) {
        plainPackage(t);
        QVERIFY(t.standIn->setFault("cut", {{"path", "/packages"}}));
    }) << "offer"
                                        << "*";
    // The data does not end by itself, so the updater has to stop as soon as more arrives than the
    // manifest's size allows.
    QTest::newRow("endless download") << Setup([](TestUpdater& t) {
        plainPackage(t);
        QVERIFY(t.standIn->setFault("endless", {{"path", "/packages"}}));
    }) << "offer"
                                      << "the package is larger than announced";
    // Data keeps trickling in, so the stall limit does not trip; the limit of 1500 ms for the
    // whole download has to end it.
    QTest::newRow("download over the time limit") << Setup([](TestUpdater& t) {
        plainPackage(t);
        QVERIFY(t.standIn->setFault("slow", {{"path", "/packages"}, {"interval", "0.2"}}));
    }) << "offer"
                                                  << "the transfer took too long";
    // The announced size of 1000000000 bytes is far above the cap of 1048576 set in updatePass.
    // The check still offers the update; the refusal comes at install.
    QTest::newRow("package over the size cap") << Setup([](TestUpdater& t) {
        plainPackage(t);
        QJsonObject p = t.platform();
        p["size"] = 1e9;
        t.setPlatform(p);
    }) << "offer"
                                               << "the package exceeds the size limit";
    // updatePass runs as version 0.1.32, so this row and the next publish nothing newer. That is a
    // successful check without an offer, not an error.
    QTest::newRow("same version") << Setup([](TestUpdater& t) {
        QVERIFY(!t.package({{}, "0.1.32", {}, {}, false, {}, {}}).isEmpty());
    }) << "none"
                                  << "";
    QTest::newRow("older version") << Setup([](TestUpdater& t) {
        QVERIFY(!t.package({{}, "0.1.31", {}, {}, false, {}, {}}).isEmpty());
    }) << "none"
                                   << "";
    QTest::newRow("nothing published") << Setup([](TestUpdater& t) {
        QVERIFY(t.standIn->setFault("status", {{"status", "204"}}));
    }) << "none"
                                       << "";
}

// One full pass per row: a fresh old build is put in place, the row's setup prepares the release
// or the fault, then check() and downloadAndInstall() run in that order. Whatever the outcome, the
// application directory must end up holding one file, either the new build or the untouched old
// one.
void TestUpdater::updatePass()
{
    QFETCH(Setup, setup);
    QFETCH(QString, checked);
    QFETCH(QString, installed);

    const QString appDir = dir.filePath("app");
    QDir(appDir).removeRecursively();
    QDir().mkpath(appDir);
    const QString exe = appDir + "/elmiro";
    const QByteArray oldBuild = "old build 0.1.32";
    QVERIFY(writeAll(exe, oldBuild));
    QFile(exe).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    setup(*this);
    // A QVERIFY that fails inside the setup returns from the setup alone, so the pass has to be
    // stopped here.
    if (QTest::currentTestFailed())
        return;

    UpdaterOptions options;
    options.baseUrl = standIn->base();
    options.publicKey = pub;
    options.target = updateTarget();
    options.currentVersion = "0.1.32";
    options.installPath = exe;
    // The limits are small so that the stalling and slow rows end quickly. The stall limit must
    // stay below the total one, or the two rows could no longer be told apart.
    options.maxPackageBytes = 1024 * 1024;
    options.downloadTimeLimitMs = 1500;
    options.stallTimeLimitMs = 1000;
    QString error;
    std::unique_ptr<Updater> updater(Updater::create(options, &error));
    QVERIFY2(updater, qPrintable(error));

    QFuture<HostResult> check = updater->check();
    QTRY_VERIFY_WITH_TIMEOUT(check.isFinished(), 10000);
    const HostResult offer = check.result();
    if (checked == u"offer") {
        QVERIFY2(offer.isOk(), qPrintable(offer.error));
        QCOMPARE(offer.value.toMap().value("version").toString(), QStringLiteral("0.1.33"));
        QVERIFY(updater->pending());
    } else if (checked == u"none") {
        QVERIFY2(offer.isOk(), qPrintable(offer.error));
        // "No update" is a successful result with a null value, which keeps it apart from a failed
        // check.
        QVERIFY(offer.value.isNull());
        QVERIFY(!updater->pending());
    } else {
        QCOMPARE(offer.error, checked);
        QVERIFY(!updater->pending());
    }

    // Called even when the check offered nothing: the install must then refuse with "no update is
    // pending" and leave the old build alone.
    QFuture<HostResult> install = updater->downloadAndInstall();
    // The moment the install is done the new file runs (the restart), so nothing may
    // hold it open for writing then.
    QByteArray ranAtOnce;
    // Attached before the wait below, so that the new file is started as part of the install's
    // completion and not some event loop turns later.
    install.then([&](const HostResult& r) {
        if (!r.isOk())
            return;
        QProcess run;
        run.start(exe, {});
        if (run.waitForFinished(10000))
            ranAtOnce = run.readAllStandardOutput().trimmed();
        else
            ranAtOnce = run.errorString().toUtf8();
    });
    QTRY_VERIFY_WITH_TIMEOUT(install.isFinished(), 10000);
    const HostResult done = install.result();
    // Both columns are needed: rows whose check fails or finds nothing also leave "installed"
    // empty, but nothing gets installed there.
    const bool expectInstalled = checked == u"offer" && installed.isEmpty();
    if (expectInstalled) {
        QVERIFY2(done.isOk(), qPrintable(done.error));
        QCOMPARE(readAll(exe), payload);
        QVERIFY(QFileInfo(exe).isExecutable());
        QCOMPARE(ranAtOnce, QByteArray("new build 0.1.33"));
    } else {
        QVERIFY(!done.isOk());
        if (checked != u"offer")
            QCOMPARE(done.error, QStringLiteral("no update is pending"));
        else if (installed != u"*")
            QCOMPARE(done.error, installed);
        // A refused or broken install must leave the old program byte for byte as it was.
        QCOMPARE(readAll(exe), oldBuild);
    }
    // Nothing staged is left behind, whatever happened.
    QCOMPARE(QDir(appDir).entryList(QDir::Files | QDir::Hidden), QStringList{"elmiro"});
    // A refused install drops the pending update.
    QVERIFY(!updater->pending());
}

// Each row has a single fault in its options, so the expected message belongs to that fault alone.
// Updater::create has to report it before any check is started.
void TestUpdater::setupRefusals_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("no address") << ""
                                << "key"
                                << "no update address is configured";
    QTest::newRow("file address") << "file:///tmp"
                                  << "key"
                                  << "the update address is not an http(s) address";
    QTest::newRow("no key") << "https://example.org"
                            << ""
                            << "no update public key is configured";
    QTest::newRow("bad key") << "https://example.org"
                             << "RWQnotakey"
                             << "the update public key is not valid";
}

void TestUpdater::setupRefusals()
{
    QFETCH(QString, base);
    QFETCH(QString, key);
    QFETCH(QString, refusal);
    UpdaterOptions options;
    options.baseUrl = base;
    // The word "key" in a row stands for the real public key, which is made at run time in
    // initTestCase. Other texts are passed on as they are.
    options.publicKey = key == u"key" ? pub : key;
    options.currentVersion = "0.1.32";
    QString error;
    QVERIFY(!Updater::create(options, &error));
    QCOMPARE(error, refusal);
}

QTEST_GUILESS_MAIN(TestUpdater)
#include "tst_updater.moc"
