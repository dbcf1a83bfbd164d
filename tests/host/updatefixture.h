#pragma once

// Shared by the update tests: key pairs and packages made by the real minisign CLI
// (through tools/update-standin/sign-package.py) and the loopback update stand-in.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTest>
#include <QUrlQuery>

#include <memory>

namespace updatetest {

inline QString toolPath(const char* name)
{
    return QStringLiteral(ELMIRO_SOURCE_DIR "/tools/update-standin/") + QLatin1StringView(name);
}

// Runs sign-package.py; its stdout, or a null text when it failed.
inline QString sign(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("python3"), QStringList{toolPath("sign-package.py")} + args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning() << "sign-package.py failed:" << p.readAllStandardError();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// A fresh key pair in `dir`; returns the public key line.
inline QString makeKey(const QString& dir)
{
    return sign({QStringLiteral("keygen"), dir});
}

struct Package {
    QString key; // secret key file
    QString version;
    QByteArray payload; // the executable, or with `singleFile` the whole package
    QString notes;
    bool legacy = false;
    QString comment; // trusted comment; empty: the tool's default naming the version
    QString target;
    QByteArray module = {};  // the web-engine module; empty: a text naming the version
    bool singleFile = false; // `payload` signed as it is (an older version's package)
    QString moduleFile = {}; // a module file to take instead of `module`
};

inline bool writeAll(const QString& path, const QByteArray& bytes);

// The module bytes a package made by makePackage holds.
inline QByteArray moduleOf(const Package& p)
{
    return p.module.isEmpty() ? "web module " + p.version.toUtf8() : p.module;
}

// Builds the release folder `out` (manifest + signed package); the package's path.
inline QString makePackage(const QString& out, const Package& p)
{
    QDir().mkpath(out);
    const QString payload = out + QStringLiteral("/payload.bin");
    const QString module = out + QStringLiteral("/module.bin");
    if (!writeAll(payload, p.payload) || !writeAll(module, moduleOf(p)))
        return {};
    QStringList args{QStringLiteral("package"),
                     QStringLiteral("--key"),
                     p.key,
                     QStringLiteral("--version"),
                     p.version,
                     QStringLiteral("--out"),
                     out,
                     QStringLiteral("--notes"),
                     p.notes};
    if (p.singleFile)
        args << QStringLiteral("--payload") << payload;
    else
        args << QStringLiteral("--executable") << payload << QStringLiteral("--module")
             << (p.moduleFile.isEmpty() ? module : p.moduleFile);
    if (!p.target.isEmpty())
        args << QStringLiteral("--target") << p.target;
    if (p.legacy)
        args << QStringLiteral("--legacy");
    if (!p.comment.isEmpty())
        args << QStringLiteral("--comment") << p.comment;
    return sign(args);
}

inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The loopback update stand-in serving `root`.
class StandIn {
public:
    explicit StandIn(const QString& root)
    {
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(QStringLiteral("python3"),
                        {toolPath("standin.py"), QStringLiteral("--root"), root});
        if (m_process.waitForReadyRead(10000))
            m_port = m_process.readLine().trimmed().toInt();
    }
    ~StandIn()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    bool isRunning() const { return m_port > 0; }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

    // Switches the stand-in into a fault ("none" to serve normally).
    bool setFault(const QString& mode, const QList<QPair<QString, QString>>& params = {})
    {
        QUrlQuery q;
        q.addQueryItem(QStringLiteral("mode"), mode);
        for (const auto& [k, v] : params)
            q.addQueryItem(k, v);
        QUrl url(base() + QStringLiteral("/__fault"));
        url.setQuery(q);
        return get(url).has_value();
    }
    // The paths requested since the last call.
    QStringList log()
    {
        const auto body = get(QUrl(base() + QStringLiteral("/__log")));
        QStringList paths;
        if (body)
            for (const QJsonValue& v : QJsonDocument::fromJson(*body).array())
                paths << v.toString();
        return paths;
    }

private:
    std::optional<QByteArray> get(const QUrl& url)
    {
        std::unique_ptr<QNetworkReply> reply(m_network.get(QNetworkRequest(url)));
        if (!QTest::qWaitFor([&] { return reply->isFinished(); }, 10000) ||
            reply->error() != QNetworkReply::NoError)
            return std::nullopt;
        return reply->readAll();
    }

    QProcess m_process;
    QNetworkAccessManager m_network;
    int m_port = 0;
};

} // namespace updatetest
