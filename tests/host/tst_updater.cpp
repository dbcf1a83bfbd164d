#include "appconfig.h"
#include "minisign.h"
#include "semver.h"
#include "updatefixture.h"
#include "updater.h"
#include "webmodule.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace elmiro;
using namespace updatetest;

// Declared ahead because Setup takes a reference to the class, while the class is only defined
// after the metatype declarations.
class TestUpdater;
using Setup = std::function<void(TestUpdater&)>;
using Mangle = std::function<QByteArray(QByteArray)>;
// QTest stores column values in QVariant form, so both function types must be registered before
// addColumn and QFETCH use them.
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(Mangle)

class TestUpdater : public QObject {
    Q_OBJECT
public:
    // Holds the keys, the release folder and the install tree. It is declared first so that it is
    // destroyed last, after the service that reads from it.
    QTemporaryDir dir;
    // `key` and `otherKey` are paths of secret key files, while `pub` is the public key's text
    // itself, the partner of `key`. Packages signed with `otherKey` must be refused.
    QString key, pub, otherKey;
    QString release;
    std::unique_ptr<StandIn> standIn;
    // A runnable script rather than arbitrary bytes, because updatePass() starts the installed
    // file and compares what it prints.
    QByteArray payload = QByteArrayLiteral("#!/bin/sh\necho new build 0.1.33\n");
    // The installed application the updates replace: an install tree of its own.
    QString appDir, exe, module;
    // These texts differ from what a package brings, so comparing contents afterwards tells
    // whether a file was replaced or left alone.
    const QByteArray oldBuild = "old build 0.1.32";
    const QByteArray oldModule = "web module 0.1.32";

    // Builds the tree from nothing, so that one row's result cannot leak into the next. It also
    // sets `exe` and `module`, which options() copies, so it has to run before options(). A failed
    // QVERIFY here leaves only this helper, and the calling test goes on.
    void makeInstallTree()
    {
        appDir = dir.filePath("app");
        QDir(appDir).removeRecursively();
        QDir().mkpath(appDir + "/bin");
        QDir().mkpath(appDir + "/lib/elmiro");
        exe = appDir + "/bin/elmiro";
        module = appDir + "/lib/elmiro/elmiro-web.so";
        QVERIFY(writeAll(exe, oldBuild));
        QFile(exe).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(writeAll(module, oldModule));
    }
    // Every file of the install tree, by its path in it.
    QStringList installedFiles() const
    {
        QStringList out;
        // Hidden files are included because staged downloads have names starting with a dot.
        // Folders are not listed, which matters when a folder stands in the executable's place.
        // The leading slash is cut, so "/bin" and "elmiro" give "bin/elmiro".
        for (const char* folder : {"/bin", "/lib/elmiro"})
            for (const QString& name :
                 QDir(appDir + folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
                out << QLatin1StringView(folder).mid(1) + u'/' + name;
        return out;
    }
    UpdaterOptions options() const
    {
        UpdaterOptions o;
        o.baseUrl = standIn->base();
        o.publicKey = pub;
        o.target = updateTarget();
        o.currentVersion = "0.1.32";
        o.installPath = exe;
        o.modulePath = module;
        // Lets the updater accept a plain http address on this machine. Without it only https
        // addresses pass, as the "release" rows of setupRefusals_data() show.
        o.allowLoopbackHttp = true;
        // 1 MiB, that is 1048576 bytes. The row for an oversized package announces 1e9 bytes to go
        // over it.
        o.maxPackageBytes = 1024 * 1024;
        // The total limit is longer than the stall limit, so each can be reached separately. A
        // transfer silent for 1000 ms stalls first, while one that sends a little every 200 ms
        // never stalls and is ended at 1500 ms.
        o.downloadTimeLimitMs = 1500;
        o.stallTimeLimitMs = 1000;
        return o;
    }

    // The target appears twice: in the manifest's file name and as the key below "platforms". Both
    // come from updateTarget(), so the helpers below always edit the entry that the updater reads.
    QString manifestPath() const { return release + "/updates/latest-" + updateTarget() + ".json"; }
    QJsonObject manifest() const
    {
        return QJsonDocument::fromJson(readAll(manifestPath())).object();
    }
    void setManifest(const QJsonObject& m) const
    {
        QVERIFY(writeAll(manifestPath(), QJsonDocument(m).toJson()));
    }
    // Returns a copy, so a change takes effect only through setPlatform(). A missing manifest or
    // entry gives an empty object, not an error.
    QJsonObject platform() const
    {
        return manifest()["platforms"].toObject()[updateTarget()].toObject();
    }
    void setPlatform(const QJsonObject& p) const
    {
        // JSON objects are read out by value, so each level has to be put back into its parent:
        // the entry into "platforms", that into the manifest, and the manifest into its file.
        QJsonObject m = manifest();
        QJsonObject platforms = m["platforms"].toObject();
        platforms[updateTarget()] = p;
        m["platforms"] = platforms;
        setManifest(m);
    }
    // Writes a new release and returns the package's path, or an empty string when that failed. An
    // empty key or payload is filled in from the fixture, so rows name only what they vary. The
    // old release is deleted first, which means changes to the manifest must come after this call.
    QString package(Package p)
    {
        if (p.key.isEmpty())
            p.key = key;
        if (p.payload.isEmpty())
            p.payload = payload;
        // Overwrites whatever the caller set. A row that wants a foreign platform has to say so in
        // the signed comment instead.
        p.target = updateTarget();
        QDir(release).removeRecursively();
        return makePackage(release, p);
    }

    // One pass as the update flow makes it: the check offers the package, then it is
    // downloaded and installed; `result` is the install's (a failure when the pass
    // stopped before it).
    void checkAndInstall(HostResult& result)
    {
        // The result goes out through a parameter because QVERIFY needs a function returning void.
        // It is set to a failure first, since each check below may return early and the caller
        // then still looks at it.
        result = HostResult::failure(QStringLiteral("no install"));
        QString error;
        std::unique_ptr<Updater> updater(Updater::create(options(), &error));
        QVERIFY2(updater, qPrintable(error));
        QFuture<HostResult> check = updater->check();
        // Polling keeps the event loop running, which the transfer needs. Calling result() on an
        // unfinished future would block this thread instead.
        QTRY_VERIFY_WITH_TIMEOUT(check.isFinished(), 10000);
        QVERIFY2(check.result().isOk(), qPrintable(check.result().error));
        QFuture<HostResult> install = updater->downloadAndInstall();
        QTRY_VERIFY_WITH_TIMEOUT(install.isFinished(), 10000);
        result = install.result();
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
    void packageFormat_data();
    void packageFormat();
    void anUpdateBringsTheModuleOfItsOwnBuild();
    void anExecutableThatCannotBeReplacedKeepsTheOldModule();
    void installRefusals_data();
    void installRefusals();
    void leftoversOfAKilledInstallGoAtTheNextStart();
};

// Runs once before all tests. The release folder must exist before the service is started on it.
// The second key pair is complete and valid in itself, so packages signed with it fail only
// because the updater holds the other public key.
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

// Runs before each data row, not just before each test function. A fault such as "hang" would
// otherwise stay set and spoil the rows after it.
void TestUpdater::init()
{
    QVERIFY(standIn->setFault("none"));
}

// In the rows marked 9 the first version is the broken one and the second is valid, so each shows
// a single reason for refusal.
void TestUpdater::versionOrder_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order"); // -1: a < b, 0: equal, 1: a > b, 9: a or b is no version

    QTest::newRow("patch") << "0.1.33"
                           << "0.1.32" << 1;
    // Compared as text, "0.1.10" would come before "0.1.9", because '1' is less than '9'. The
    // parts have to be compared as numbers, 10 against 9.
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
    QTest::newRow("pre-release before release") << "0.1.33-rc.1"
                                                << "0.1.33" << -1;
    QTest::newRow("pre-release after the last release") << "0.1.33-rc.1"
                                                        << "0.1.32" << 1;
    // The same trap inside a pre-release: the identifiers 10 and 9 consist of digits and are
    // compared as numbers.
    QTest::newRow("numeric pre-release ids") << "1.0.0-rc.10"
                                             << "1.0.0-rc.9" << 1;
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
    if (order == 9) {
        QVERIFY(!va || !vb);
        // An unreadable version never counts as newer, so a malformed version string cannot lead
        // to an offer.
        QVERIFY(!isNewerVersion(a, b));
        return;
    }
    QVERIFY(va && vb);
    QCOMPARE(va->compare(*vb), order);
    // Swapping the sides must turn the sign round. The comparison is exact, so compare() has to
    // return -1, 0 or 1 and not just some negative or positive number.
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
    // Base64 turns each started group of three bytes into four characters, so 152 characters stand
    // for 112 to 114 bytes. The check pins the length of the text form that is tried next.
    QCOMPARE(file.size(), 152);
    const auto whole = MinisignPublicKey::parse(QString::fromLatin1(file), &error);
    QVERIFY2(whole, qPrintable(error));
    QCOMPARE(whole->key, line->key);
    QCOMPARE(whole->keyId, line->keyId);

    // Bad forms in turn: nothing, a mere beginning, one base64 group too few, one too many, and
    // changed leading characters at the right length. A group is four characters or three bytes,
    // so the cut and the extended text still decode and must be refused for their length.
    for (const QString& bad : {QString(), QStringLiteral("RWQ"), pub.left(pub.size() - 4),
                               pub + QStringLiteral("AAAA"), QString(pub).replace(0, 2, "AA")}) {
        // Cleared in each round, so the message checked below must come from this key and not from
        // the one before.
        error.clear();
        QVERIFY2(!MinisignPublicKey::parse(bad, &error), qPrintable(bad));
        QVERIFY(!error.isEmpty());
    }
}

namespace {

// Flips one base64 character of a line of a signature file, keeping it valid base64.
QByteArray flipped(const QByteArray& signatureFile, int line, int column)
{
    // Line and column count from zero and are not checked against the text, so callers must name a
    // character that exists.
    QList<QByteArray> lines = signatureFile.split('\n');
    char& c = lines[line][column];
    // Always a real change: an 'A' becomes 'B' and anything else becomes 'A'. A fixed replacement
    // would do nothing whenever the character was already there.
    c = c == 'A' ? 'B' : 'A';
    return lines.join('\n');
}

// Lines count from zero: 0 is the untrusted comment, 1 the signature, 2 the trusted comment and 3
// the global signature. Splitting and joining at the line feed leaves the other lines and the
// final line end as they were.
QByteArray replacedLine(const QByteArray& signatureFile, int line, const QByteArray& text)
{
    QList<QByteArray> lines = signatureFile.split('\n');
    lines[line] = text;
    return lines.join('\n');
}

} // namespace

// Seven cases run for both signature forms, followed by seven malformed files that are refused
// while parsing, before any key or package matters. The refusal column tells the stages apart, so
// a case refused for the wrong reason fails as well.
void TestUpdater::signatures_data()
{
    QTest::addColumn<bool>("legacy");
    QTest::addColumn<bool>("byOtherKey");
    QTest::addColumn<Mangle>("mangle");
    QTest::addColumn<bool>("tamperPackage");
    QTest::addColumn<QString>("refusal"); // empty: verified

    const Mangle same = [](QByteArray s) { return s; };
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
        // Four characters hold three bytes, so column 60 begins at byte 45. The decoded line has
        // two algorithm bytes, eight key id bytes and 64 signature bytes, which puts byte 45
        // inside the signature.
        row("flipped signature byte")
            << legacy << false << Mangle([](QByteArray s) { return flipped(s, 1, 60); }) << false
            << "the signature does not match the package";
        // Column 6 touches bytes 4 and 5 of the decoded line, inside the key id at bytes 2 to 9.
        // The key is compared before the signature is tried, so the message speaks of another key
        // and not of a mismatch.
        row("flipped key id") << legacy << false
                              << Mangle([](QByteArray s) { return flipped(s, 1, 6); }) << false
                              << "the package is signed by another key";
        // The new comment is well formed and the package is untouched. Only the global signature,
        // which covers the comment, can reveal the edit.
        row("edited trusted comment") << legacy << false << Mangle([](QByteArray s) {
            return replacedLine(s, 2, "trusted comment: version:0.1.99 target:any");
        }) << false << "the trusted comment's signature is not valid";
        row("flipped global signature")
            << legacy << false << Mangle([](QByteArray s) { return flipped(s, 3, 20); }) << false
            << "the trusted comment's signature is not valid";
    }
    auto malformed = [&](const char* name, const Mangle& m) {
        QTest::addRow("malformed: %s", name)
            << false << false << m << false << "the package signature is malformed";
    };
    malformed("not base64", [](QByteArray s) { return replacedLine(s, 1, "RU*not base64*"); });
    // 40 characters decode to 30 bytes, too few for the 74 that algorithm, key id and signature
    // take together.
    malformed("short signature line",
              [](QByteArray s) { return replacedLine(s, 1, s.split('\n')[1].left(40)); });
    // Both known algorithm marks start with 'E' and differ in the second byte, 'd' or 'D'. Setting
    // that byte to 'x' leaves length and encoding right, so only the mark itself can be refused.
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
        // Flips the lowest bit of one byte after signing. The length stays the same, so no size
        // check can catch it in place of the signature.
        bytes[5] = bytes[5] ^ 0x01;
        QVERIFY(writeAll(path, bytes));
    }
    // The change is made in memory only, and the signature file on disk stays as it was written.
    const QByteArray signatureFile = mangle(readAll(path + ".minisig"));
    QString error;
    const auto keyOk = MinisignPublicKey::parse(pub, &error);
    QVERIFY(keyOk);
    const auto signature = MinisignSignature::parse(signatureFile, &error);
    if (!signature) {
        // Parsing may add details to the message, so only its beginning is compared. A row that
        // expects a verified signature must not end here, which the empty-refusal test ensures.
        QVERIFY2(!refusal.isEmpty() && error.startsWith(refusal), qPrintable(error));
        return;
    }
    QCOMPARE(signature->prehashed, !legacy);
    // The file and the in-memory variant must reach the same verdict for every row, with an empty
    // string meaning verified. A change to one of them has to be carried over to the other.
    QCOMPARE(verifyMinisignFile(path, *signature, *keyOk), refusal);
    QCOMPARE(verifyMinisignData(readAll(path), *signature, *keyOk), refusal);
}

// Each refusal row departs from an accepted manifest in one point, so the expected message belongs
// to that point alone. Nothing is downloaded here, and the addresses are only parsed.
void TestUpdater::manifestFields_data()
{
    QTest::addColumn<bool>("devBuild"); // plain http to this machine allowed
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("refusal"); // empty: accepted

    // A signature in outline only. The "complete" row is accepted with it, so parsing a manifest
    // checks that the text is present and leaves its verification to the install.
    const QByteArray sig =
        "\"signature\": \"untrusted comment: x\\nRW\\ntrusted comment: y\\nAA\\n\"";
    // Joins the top-level fields and one platform entry into a manifest. The comma is left out
    // when there are no top-level fields, because the row without a version would otherwise fail
    // as broken JSON.
    auto manifest = [&](const QByteArray& top, const QByteArray& platform) {
        return "{" + top + (top.isEmpty() ? "" : ", ") + "\"platforms\": {\"linux-x86_64\": {" +
               platform + "}}}";
    };
    const QByteArray fullPlatform = "\"url\": \"https://example.org/p\", " + sig + ", \"size\": 12";
    // Uses the development setting, the more permissive one, so what is refused here is not
    // refused merely because plain http is switched off.
    auto row = [](const char* name) -> QTestData& { return QTest::newRow(name) << true; };
    // The rows below hold in every build; these differ between them.
    auto at = [&](const char* url) {
        return manifest("\"version\": \"0.1.33\"",
                        "\"url\": \"" + QByteArray(url) + "\", " + sig + ", \"size\": 12");
    };
    const QString notHttps = QStringLiteral("the package address is not an https address");
    QTest::newRow("release: https") << false << at("https://example.org/p") << QString();
    QTest::newRow("release: plain http") << false << at("http://example.org/p") << notHttps;
    QTest::newRow("release: plain http on this machine")
        << false << at("http://127.0.0.1:8000/p") << notHttps;
    QTest::newRow("development: plain http on this machine")
        << true << at("http://127.0.0.1:8000/p") << QString();
    QTest::newRow("development: plain http by name on this machine")
        << true << at("http://localhost:8000/p") << QString();
    QTest::newRow("development: plain http elsewhere")
        << true << at("http://example.org/p") << notHttps;
    row("complete") << manifest("\"version\": \"0.1.33\", \"notes\": \"n\"", fullPlatform)
                    << QString();
    row("notes absent") << manifest("\"version\": \"0.1.33\"", fullPlatform) << QString();
    row("not JSON") << QByteArray("<html>502</html>") << "the update manifest is not a JSON object";
    row("a JSON array") << QByteArray("[]") << "the update manifest is not a JSON object";
    // 40 characters end in the middle of the document, as a broken transfer would leave it.
    row("cut off") << manifest("\"version\": \"0.1.33\"", fullPlatform).left(40)
                   << "the update manifest is not a JSON object";
    row("no version") << manifest("", fullPlatform) << "the update manifest lacks \"version\"";
    row("version a number") << manifest("\"version\": 33", fullPlatform)
                            << "the update manifest lacks \"version\"";
    row("version not semantic") << manifest("\"version\": \"latest\"", fullPlatform)
                                << "the update manifest's version is not a semantic version";
    row("notes a list") << manifest("\"version\": \"0.1.33\", \"notes\": [1]", fullPlatform)
                        << "the update manifest's notes are not a text";
    row("no package for us")
        << QByteArray("{\"version\": \"0.1.33\", \"platforms\": {\"windows-x86_64\": {}}}")
        << "the update manifest has no package for linux-x86_64";
    row("no url") << manifest("\"version\": \"0.1.33\"", sig + ", \"size\": 12")
                  << "the update manifest lacks \"url\"";
    // The development setting makes an exception for http to this machine, not for local files.
    row("file url") << manifest("\"version\": \"0.1.33\"",
                                "\"url\": \"file:///bin/sh\", " + sig + ", \"size\": 12")
                    << "the package address is not an https address";
    row("no signature") << manifest("\"version\": \"0.1.33\"",
                                    "\"url\": \"https://example.org/p\", \"size\": 12")
                        << "the update manifest lacks \"signature\"";
    row("no size") << manifest("\"version\": \"0.1.33\"",
                               "\"url\": \"https://example.org/p\", " + sig)
                   << "the update manifest lacks the package's \"size\"";
    // The text "12" is not converted to a number, so the entry counts as having no size at all.
    row("size a text") << manifest("\"version\": \"0.1.33\"",
                                   "\"url\": \"https://example.org/p\", " + sig +
                                       ", \"size\": \"12\"")
                       << "the update manifest lacks the package's \"size\"";
    // JSON has a single number type, so a byte count must also be checked for being whole.
    row("size fractional") << manifest("\"version\": \"0.1.33\"",
                                       "\"url\": \"https://example.org/p\", " + sig +
                                           ", \"size\": 1.5")
                           << "the update manifest lacks the package's \"size\"";
}

void TestUpdater::manifestFields()
{
    QFETCH(bool, devBuild);
    QFETCH(QByteArray, json);
    QFETCH(QString, refusal);
    QString error;
    const auto m = UpdateManifest::parse(json, QStringLiteral("linux-x86_64"), devBuild, &error);
    // Also covers the accepted rows: their refusal is empty, so parse() must leave the error text
    // untouched on success.
    QCOMPARE(error, refusal);
    QCOMPARE(m.has_value(), refusal.isEmpty());
    if (m) {
        QCOMPARE(m->version, QStringLiteral("0.1.33"));
        QCOMPARE(m->size, 12);
    }
}

namespace {

// The usual starting point: version 0.1.33, one patch above the installed 0.1.32, signed with the
// expected key in the prehashed form. Rows that test the transfer use it so that nothing but the
// fault can go wrong.
void plainPackage(TestUpdater& t)
{
    QVERIFY(!t.package({{}, "0.1.33", {}, "- new", false, {}, {}}).isEmpty());
}

} // namespace

// Each setup runs after the install tree is made and before the updater exists. It publishes a
// package and then spoils the file, the manifest or the service. The `installed` column counts
// only in "offer" rows, because otherwise the install must answer that nothing is pending.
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
    // Byte 10 is the 'a' of "update" in the package's first line, so the format is broken too. The
    // expected message is still the signature's, which shows that it is verified before the
    // contents are read.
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
    // Only the manifest's copy of the signature is changed, while the signature file beside the
    // package stays good. The refusal shows that the install relies on the copy in the manifest.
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
    // The package is genuine and properly signed, but as 0.1.30, and only the unsigned manifest
    // calls it 0.1.33. Without comparing the version in the signed comment, this would install
    // something older than the running 0.1.32.
    QTest::newRow("older package passed off as newer")
        << Setup([](TestUpdater& t) {
               t.package({{}, "0.1.30", {}, {}, false, {}, {}});
               QJsonObject m = t.manifest();
               m["version"] = "0.1.33";
               t.setManifest(m);
           })
        << "offer"
        << "the signed comment does not name version 0.1.33";
    // The version and the signature are right and only the target in the signed comment is
    // foreign. The manifest lists the package under this platform, so the comment is the one place
    // where it shows.
    QTest::newRow("another platform's package") << Setup([](TestUpdater& t) {
        QVERIFY(
            !t.package({{}, "0.1.33", {}, {}, false, "version:0.1.33 target:windows-x86_64", {}})
                 .isEmpty());
    }) << "offer"
                                                << "the signed comment does not name target " +
                                                       updateTarget();
    QTest::newRow("no platform named")
        << Setup([](TestUpdater& t) {
               QVERIFY(!t.package({{}, "0.1.33", {}, {}, false, "version:0.1.33", {}}).isEmpty());
           })
        << "offer"
        << "the signed comment does not name target " + updateTarget();
    QTest::newRow("an older version's single-file package")
        << Setup([](TestUpdater& t) {
               Package p{{}, "0.1.33", {}, {}, false, {}, {}};
               p.singleFile = true;
               QVERIFY(!t.package(p).isEmpty());
           })
        << "offer"
        << "the update package does not hold an executable and its web module (a single-file "
           "package of an older version?)";
    // The manifest names an address that exists only as a redirect to the real one. Both ends are
    // on this machine, so the redirect passes the same address rule as the first request and the
    // install succeeds.
    QTest::newRow("redirected on this machine") << Setup([](TestUpdater& t) {
        plainPackage(t);
        QJsonObject p = t.platform();
        const QString url = p["url"].toString();
        p["url"] = QString(url).replace("/packages/", "/moved/");
        t.setPlatform(p);
        QVERIFY(t.standIn->setFault("redirect", {{"path", "/moved/"}, {"location", url}}));
    }) << "offer"
                                                << "";
    QTest::newRow("redirected to plain http elsewhere")
        << Setup([](TestUpdater& t) {
               plainPackage(t);
               // Refused before it is reached.
               QVERIFY(t.standIn->setFault(
                   "redirect", {{"path", "/packages/"}, {"location", "http://192.0.2.1/p"}}));
           })
        << "offer"
        << "the redirect address is not an https address";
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
    // The service waits three seconds, well past the stall limit of one, so the check gives up by
    // itself and does not wait for the answer.
    QTest::newRow("manifest that never comes") << Setup([](TestUpdater& t) {
        QVERIFY(t.standIn->setFault("hang", {{"delay", "3"}, {"path", "/updates"}}));
    }) << "the transfer stalled"
                                               << "";
    QTest::newRow("service error") << Setup([](TestUpdater& t) {
        QVERIFY(t.standIn->setFault("status", {{"status", "500"}}));
    }) << "the update service answered 500"
                                   << "";
    // How a broken connection is worded depends on the network layer, so any error will do. What
    // counts is that the old files stay.
    QTest::newRow("truncated download") << Setup([](TestUpdater& t) {
        plainPackage(t);
        QVERIFY(t.standIn->setFault("cut", {{"path", "/packages"}}));
    }) << "offer"
                                        << "*";
    // The size announced in the manifest is the bound here, and it is reached long before the
    // general cap of 1 MiB. The download must stop at that point, as waiting for the end would
    // take forever.
    QTest::newRow("endless download") << Setup([](TestUpdater& t) {
        plainPackage(t);
        QVERIFY(t.standIn->setFault("endless", {{"path", "/packages"}}));
    }) << "offer"
                                      << "the package is larger than announced";
    // A piece every 0.2 seconds keeps resetting the stall limit of one second, so only the total
    // limit of 1.5 seconds can end this transfer.
    QTest::newRow("download over the time limit") << Setup([](TestUpdater& t) {
        plainPackage(t);
        QVERIFY(t.standIn->setFault("slow", {{"path", "/packages"}, {"interval", "0.2"}}));
    }) << "offer"
                                                  << "the transfer took too long";
    // The check still offers the package, and the size is refused only when the install begins.
    QTest::newRow("package over the size cap") << Setup([](TestUpdater& t) {
        plainPackage(t);
        QJsonObject p = t.platform();
        p["size"] = 1e9;
        t.setPlatform(p);
    }) << "offer"
                                               << "the package exceeds the size limit";
    QTest::newRow("same version") << Setup([](TestUpdater& t) {
        QVERIFY(!t.package({{}, "0.1.32", {}, {}, false, {}, {}}).isEmpty());
    }) << "none"
                                  << "";
    QTest::newRow("older version") << Setup([](TestUpdater& t) {
        QVERIFY(!t.package({{}, "0.1.31", {}, {}, false, {}, {}}).isEmpty());
    }) << "none"
                                   << "";
    // An answer of 204 means there is no update, which is a success without a value. Status 500
    // above is an error.
    QTest::newRow("nothing published") << Setup([](TestUpdater& t) {
        QVERIFY(t.standIn->setFault("status", {{"status", "204"}}));
    }) << "none"
                                       << "";
}

void TestUpdater::updatePass()
{
    QFETCH(Setup, setup);
    QFETCH(QString, checked);
    QFETCH(QString, installed);

    makeInstallTree();
    setup(*this);
    // A failed QVERIFY inside a setup function returns only from that function. Without this test
    // the pass would go on with a half-made release and report a misleading second failure.
    if (QTest::currentTestFailed())
        return;

    QString error;
    std::unique_ptr<Updater> updater(Updater::create(options(), &error));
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
        // Being up to date is a success with a null value, and callers must tell it from an offer
        // by that value.
        QVERIFY(offer.value.isNull());
        QVERIFY(!updater->pending());
    } else {
        QCOMPARE(offer.error, checked);
        QVERIFY(!updater->pending());
    }

    // Called even when the check offered nothing, to show that an install without a pending update
    // fails and leaves the files alone.
    QFuture<HostResult> install = updater->downloadAndInstall();
    // The moment the install is done the new file runs (the restart), so nothing may
    // hold it open for writing then.
    QByteArray ranAtOnce;
    // Attached before the wait below, so it runs as part of the install's completion and not at
    // some later poll. Linux refuses to execute a file that is still open for writing, and that
    // refusal would show up here.
    install.then([&](const HostResult& r) {
        if (!r.isOk())
            return;
        QProcess run;
        run.start(exe, {});
        // On failure the system's message is kept in place of the output, so the comparison below
        // shows why the start failed.
        if (run.waitForFinished(10000))
            ranAtOnce = run.readAllStandardOutput().trimmed();
        else
            ranAtOnce = run.errorString().toUtf8();
    });
    QTRY_VERIFY_WITH_TIMEOUT(install.isFinished(), 10000);
    const HostResult done = install.result();
    // An empty `installed` has two meanings: success in an "offer" row, and nothing at all in the
    // others. Both columns are therefore needed to decide.
    const bool expectInstalled = checked == u"offer" && installed.isEmpty();
    if (expectInstalled) {
        QVERIFY2(done.isOk(), qPrintable(done.error));
        QCOMPARE(readAll(exe), payload);
        QVERIFY(QFileInfo(exe).isExecutable());
        QCOMPARE(ranAtOnce, QByteArray("new build 0.1.33"));
        // The module of the same package came with it.
        QCOMPARE(readAll(module), QByteArray("web module 0.1.33"));
    } else {
        QVERIFY(!done.isOk());
        if (checked != u"offer")
            QCOMPARE(done.error, QStringLiteral("no update is pending"));
        else if (installed != u"*")
            QCOMPARE(done.error, installed);
        QCOMPARE(readAll(exe), oldBuild);
        QCOMPARE(readAll(module), oldModule);
    }
    // Nothing staged is left behind, whatever happened.
    QCOMPARE(installedFiles(), (QStringList{"bin/elmiro", "lib/elmiro/elmiro-web.so"}));
    // A refused install drops the pending update.
    QVERIFY(!updater->pending());
}

// The word "key" in the second column stands for the run's real public key, and any other text is
// used literally. All address rows carry the real key, so only the address can be the cause of
// their refusal.
void TestUpdater::setupRefusals_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("devBuild");
    QTest::addColumn<QString>("refusal");
    const QString notHttps = QStringLiteral("the update address is not an https address");
    QTest::newRow("no address") << ""
                                << "key" << true << "no update address is configured";
    QTest::newRow("file address") << "file:///tmp"
                                  << "key" << true << notHttps;
    QTest::newRow("release: plain http") << "http://updates.example.org"
                                         << "key" << false << notHttps;
    QTest::newRow("release: plain http on this machine") << "http://127.0.0.1:8000"
                                                         << "key" << false << notHttps;
    QTest::newRow("development: plain http elsewhere") << "http://updates.example.org"
                                                       << "key" << true << notHttps;
    QTest::newRow("release: https") << "https://updates.example.org"
                                    << "key" << false << QString();
    QTest::newRow("development: plain http on this machine") << "http://127.0.0.1:8000"
                                                             << "key" << true << QString();
    QTest::newRow("no key") << "https://example.org"
                            << "" << true << "no update public key is configured";
    QTest::newRow("bad key") << "https://example.org"
                             << "RWQnotakey" << true << "the update public key is not valid";
}

void TestUpdater::setupRefusals()
{
    QFETCH(QString, base);
    QFETCH(QString, key);
    QFETCH(bool, devBuild);
    QFETCH(QString, refusal);
    UpdaterOptions options;
    options.baseUrl = base;
    // `key` is the fetched column here and hides the member of the same name, which holds a file
    // path. The real key text comes from `pub`.
    options.publicKey = key == u"key" ? pub : key;
    options.currentVersion = "0.1.32";
    options.allowLoopbackHttp = devBuild;
    QString error;
    // No install paths are set, yet two rows expect success. create() judges only the address and
    // the key, and unusable paths are reported by the check, as installRefusals() shows.
    std::unique_ptr<Updater> updater(Updater::create(options, &error));
    QCOMPARE(error, refusal);
    QCOMPARE(bool(updater), refusal.isEmpty());
}

// A readable package is a fixed first line, then twice a line with name, one blank and size, each
// followed by that many bytes. Executable and module must come in this order under exactly these
// names, and nothing may follow.
void TestUpdater::packageFormat_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("refusal"); // empty: read

    const QByteArray magic = "elmiro-update-package 1\n";
    const QByteArray exe = "elmiro 3\nEXE";
    const QByteArray mod = "elmiro-web.so 2\nSO";
    const QString older = QStringLiteral("the update package does not hold an executable and its "
                                         "web module (a single-file package of an older version?)");
    const QString badExe = QStringLiteral("the update package's entry \"elmiro\" is malformed");
    const QString badMod =
        QStringLiteral("the update package's entry \"elmiro-web.so\" is malformed");
    QTest::newRow("both") << magic + exe + mod << QString();
    // The literal is split because a hexadecimal escape takes every hex digit after it, and the
    // 'E' of "ELF" would be read as part of the number.
    QTest::newRow("an executable of an older version") << QByteArray("\x7f"
                                                                     "ELF\2\1\1")
                                                       << older;
    QTest::newRow("empty") << QByteArray() << older;
    QTest::newRow("another format version") << "elmiro-update-package 2\n" + exe + mod << older;
    // Entries are judged by position: the module stands where the executable is expected, so the
    // message names the executable's entry. The swapped order below fails in the same way.
    QTest::newRow("module only") << magic + mod << badExe;
    QTest::newRow("executable only") << magic + exe << badMod;
    QTest::newRow("swapped order") << magic + mod + exe << badExe;
    // Names are compared whole and never used as a path, so a package cannot choose where its
    // contents are written.
    QTest::newRow("a path for a name") << magic + "../../bin/elmiro 3\nEXE" + mod << badExe;
    QTest::newRow("a folder before the name") << magic + "bin/elmiro 3\nEXE" + mod << badExe;
    // The line claims nine bytes and only two are left. The size has to be compared with what
    // remains before it is used.
    QTest::newRow("a size past the end") << magic + exe + "elmiro-web.so 9\nSO" << badMod;
    QTest::newRow("a size of nothing") << magic + "elmiro 0\n" + mod << badExe;
    QTest::newRow("a negative size") << magic + "elmiro -3\nEXE" + mod << badExe;
    // Only one spelling of a size is accepted. This and the next row would both give 3 to a
    // lenient number parser.
    QTest::newRow("a leading zero") << magic + "elmiro 03\nEXE" + mod << badExe;
    QTest::newRow("a sign") << magic + "elmiro +3\nEXE" + mod << badExe;
    // Twenty digits exceed the largest signed 64-bit number, which has nineteen, so the conversion
    // itself fails and must not wrap round to a small size.
    QTest::newRow("a huge size") << magic + "elmiro 99999999999999999999\nEXE" + mod << badExe;
    QTest::newRow("no line end") << magic + "elmiro 3" << badExe;
    QTest::newRow("an empty line") << magic + "\n" + exe + mod << badExe;
    QTest::newRow("no size") << magic + "elmiro \nEXE" + mod << badExe;
    QTest::newRow("two blanks") << magic + "elmiro  3\nEXE" + mod << badExe;
    QTest::newRow("bytes after the module") << magic + exe + mod + "X"
                                            << "the update package holds more than its two entries";
    QTest::newRow("a third entry") << magic + exe + mod + "elmiro 3\nEXE"
                                   << "the update package holds more than its two entries";
}

void TestUpdater::packageFormat()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, refusal);
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QString error;
    const auto entries = readUpdatePackage(buffer, &error);
    QCOMPARE(error, refusal);
    QCOMPARE(entries.has_value(), refusal.isEmpty());
    if (!entries)
        return;
    QCOMPARE(entries->size(), 2);
    QCOMPARE(entries->at(0).name, QStringLiteral("elmiro"));
    // Offsets count from the start of the package, not from the entry. In the "both" row the first
    // line takes 24 bytes and "elmiro 3" with its line end nine, so the executable is at 33. The
    // module's line takes 16 more after byte 36, so the module is at 52.
    QCOMPARE(bytes.mid(entries->at(0).offset, entries->at(0).size), QByteArray("EXE"));
    QCOMPARE(entries->at(1).name, QStringLiteral("elmiro-web.so"));
    QCOMPARE(bytes.mid(entries->at(1).offset, entries->at(1).size), QByteArray("SO"));
}

void TestUpdater::anUpdateBringsTheModuleOfItsOwnBuild()
{
    // Installed: an executable with the module of another build beside it (as a crash
    // between the two renames of an install would leave). The package brings this
    // build's executable and module.
    makeInstallTree();
    // QFile::copy() does not overwrite an existing file, so the old module has to go first.
    QVERIFY(QFile::remove(module));
    QVERIFY(QFile::copy(QStringLiteral(ELMIRO_OTHER_BUILD_WEB_MODULE), module));
    // (Checked at the file it was copied from: a process keeps what it loaded by a path.)
    QString error;
    QVERIFY(
        !player::loadWebModule(QStringLiteral(ELMIRO_OTHER_BUILD_WEB_MODULE), buildId(), &error));
    QVERIFY2(error.contains("is of another build"), qPrintable(error));

    Package p{key, "0.1.33", payload, {}, false, {}, updateTarget()};
    p.moduleFile = QStringLiteral(ELMIRO_WEB_MODULE_BUILT);
    QDir(release).removeRecursively();
    QVERIFY(!makePackage(release, p).isEmpty());
    HostResult installed;
    checkAndInstall(installed);
    QVERIFY2(installed.isOk(), qPrintable(installed.error));

    QCOMPARE(readAll(exe), payload);
    QCOMPARE(readAll(module), readAll(QStringLiteral(ELMIRO_WEB_MODULE_BUILT)));
    // The counterpart to the refusal above: the installed module now matches the build id of this
    // very program and can be loaded from its installed path.
    error.clear();
    QVERIFY2(player::loadWebModule(module, buildId(), &error), qPrintable(error));
}

void TestUpdater::anExecutableThatCannotBeReplacedKeepsTheOldModule()
{
    // The last rename fails (a folder stands where the executable was): the module
    // renamed before it goes back, and nothing staged stays.
    makeInstallTree();
    QVERIFY(QFile::remove(exe));
    // The folder is given something inside so that it is not empty. A file cannot be renamed over
    // a folder, and a folder with contents is not simply removed either, so the last step is sure
    // to fail.
    QVERIFY(QDir().mkpath(exe + "/in-the-way"));
    plainPackage(*this);
    HostResult installed;
    checkAndInstall(installed);
    QVERIFY2(installed.error.startsWith("the installed application cannot be replaced: "),
             qPrintable(installed.error));
    QCOMPARE(readAll(module), oldModule);
    // The folder in the executable's place is not listed, because only files are. A staged
    // download left in either place would appear here.
    QCOMPARE(installedFiles(), QStringList{"lib/elmiro/elmiro-web.so"});
    QVERIFY(QFileInfo(exe).isDir());
}

void TestUpdater::installRefusals_data()
{
    QTest::addColumn<QString>("exeAt");    // under the install tree
    QTest::addColumn<QString>("moduleAt"); // under the install tree; "-": not known
    QTest::addColumn<QString>("refusal");  // "{tree}" stands for the tree's path

    QTest::newRow("installed tree") << "bin/elmiro"
                                    << "lib/elmiro/elmiro-web.so" << QString();
    // The module's file may be missing as long as its folder exists, since an install creates the
    // file. The next row lacks the folder itself and is refused.
    QTest::newRow("no module yet") << "bin/elmiro"
                                   << "lib/elmiro/none.so" << QString();
    QTest::newRow("no folder for the module")
        << "bin/elmiro"
        << "lib/x86_64-linux-gnu/elmiro/elmiro-web.so"
        << "this user cannot write the folder {tree}/lib/x86_64-linux-gnu/elmiro";
    QTest::newRow("module not known") << "bin/elmiro"
                                      << "-"
                                      << "the installed application's files are not known";
}

void TestUpdater::installRefusals()
{
    // (Folders that exist but are not this user's to write: tst_updateselftest runs the
    // application as another user for that.)
    QFETCH(QString, exeAt);
    QFETCH(QString, moduleAt);
    QFETCH(QString, refusal);
    makeInstallTree();
    UpdaterOptions o = options();
    o.installPath = appDir + u'/' + exeAt;
    o.modulePath = moduleAt == u"-" ? QString() : appDir + u'/' + moduleAt;
    QCOMPARE(updateInstallRefusal(o), QString(refusal).replace("{tree}", appDir));
    // Nothing is offered that could not be installed, and the service is not even asked.
    standIn->log();
    std::unique_ptr<Updater> updater(Updater::create(o, nullptr));
    QVERIFY(updater);
    QFuture<HostResult> check = updater->check();
    QTRY_VERIFY_WITH_TIMEOUT(check.isFinished(), 10000);
    // For the rows without a refusal the check only has to finish. What it finds depends on the
    // release an earlier test left behind, so it is not compared.
    if (!refusal.isEmpty()) {
        QCOMPARE(check.result().error, QString(refusal).replace("{tree}", appDir));
        QCOMPARE(standIn->log(), QStringList());
    }
}

void TestUpdater::leftoversOfAKilledInstallGoAtTheNextStart()
{
    makeInstallTree();
    // A download that is under way: staged under the marked name, and locked.
    plainPackage(*this);
    // Small pieces every 0.05 seconds keep the download alive until its total limit of 1.5
    // seconds. That is the time in which the staged file can be seen and the first cleanup tried.
    QVERIFY(standIn->setFault("slow", {{"path", "/packages"}, {"interval", "0.05"}}));
    QString error;
    std::unique_ptr<Updater> updater(Updater::create(options(), &error));
    QVERIFY2(updater, qPrintable(error));
    QFuture<HostResult> check = updater->check();
    QTRY_VERIFY_WITH_TIMEOUT(check.isFinished(), 10000);
    QFuture<HostResult> install = updater->downloadAndInstall();
    QStringList staged;
    // The list is read again at every poll by the assignment inside the condition, so afterwards
    // `staged` holds the file name that was found.
    QTRY_VERIFY_WITH_TIMEOUT(
        (staged = QDir(appDir + "/bin").entryList({".elmiro.update-*"}, QDir::Files | QDir::Hidden))
                .size() == 1,
        5000);
    // Must leave the staged file of the running download alone. The name matches the pattern, so
    // only its lock tells it from a leftover.
    removeStaleUpdateFiles(exe, module); // a second copy starting meanwhile
    QCOMPARE(QDir(appDir + "/bin").entryList({".elmiro.update-*"}, QDir::Files | QDir::Hidden),
             staged);

    // What killed installs left, next to files that only look alike.
    const QStringList left{"bin/.elmiro.update-Ab12Cd", "bin/.elmiro.update-",
                           "lib/elmiro/.elmiro-web.so.update-x1y2z3"};
    // Each name misses the pattern in one way: no leading dot, no dash after "update", no suffix
    // at all, or the right pattern in the wrong folder. The executable's leftovers are looked for
    // only in bin and the module's only beside the module.
    const QStringList kept{"bin/elmiro.update-Ab12Cd", "bin/.elmiro.updated", "bin/.elmiro",
                           "lib/elmiro/.elmiro.update-Ab12Cd", "bin/.elmiro-web.so.update-1"};
    for (const QString& name : left + kept)
        QVERIFY(writeAll(appDir + u'/' + name, QByteArray(4096, 'x')));
    // One that a running install of another copy holds.
    const QString held = appDir + "/bin/.elmiro.update-Held00";
    QVERIFY(writeAll(held, "held"));
    // A flock() lock belongs to the opened file and not to the process, so the cleanup meets it
    // even though it runs in the same process. The lock is gone once the descriptor is closed, so
    // it has to stay open until the cleanup is over.
    const int lock = ::open(QFile::encodeName(held).constData(), O_RDONLY);
    QVERIFY(lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) == 0);

    // The second cleanup must wait for this. While the download runs, its own staged file is
    // locked, would survive and would show up as one file too many.
    QTRY_VERIFY_WITH_TIMEOUT(install.isFinished(), 10000); // over its time limit
    QVERIFY(!install.result().isOk());
    removeStaleUpdateFiles(exe, module);
    ::close(lock);
    // Eight files should be left: the five look-alikes, the two installed files and the locked
    // one. The three leftovers must be gone, including the one with nothing after the dash.
    QStringList expected = kept;
    expected << "bin/elmiro"
             << "lib/elmiro/elmiro-web.so"
             << "bin/.elmiro.update-Held00";
    // Both lists are sorted because installedFiles() goes folder by folder, and only the set of
    // files matters here.
    expected.sort();
    QStringList files = installedFiles();
    files.sort();
    QCOMPARE(files, expected);
    QCOMPARE(readAll(exe), oldBuild);
}

QTEST_GUILESS_MAIN(TestUpdater)
#include "tst_updater.moc"
