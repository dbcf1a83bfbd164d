#include "pluginsahead.h"

#include <QFile>
#include <QImageReader>
#include <QLibraryInfo>
#include <QPluginLoader>

namespace elmiro {

namespace {

// The plugin named in the module's qmldir, from Qt's QML directory (where the engine
// finds Qt's own modules). The engine's own load later finds it loaded: plugins are
// kept by their file's canonical path.
void loadQmlPlugin(const QString& uri)
{
    const QString dir = QLibraryInfo::path(QLibraryInfo::QmlImportsPath) + u'/'
        + QString(uri).replace(u'.', u'/');
    QFile qmldir(dir + QStringLiteral("/qmldir"));
    if (!qmldir.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    while (!qmldir.atEnd()) {
        const QList<QByteArray> words = qmldir.readLine().simplified().split(' ');
        const qsizetype at = words.indexOf("plugin");
        if (at >= 0 && at + 1 < words.size() && (at == 0 || words.first() == "optional")) {
            // Stays loaded, as the engine keeps it; the loader object itself may go.
            QPluginLoader(dir + u'/' + QString::fromUtf8(words.at(at + 1))).load();
            return;
        }
    }
}

} // namespace

void loadPluginsAhead(const QStringList& qmlModules)
{
    for (const QString& uri : qmlModules)
        loadQmlPlugin(uri);
    // The first image a page shows asks for the supported formats, which loads every
    // image-format plugin (their objects are handed to the application's thread).
    QImageReader::supportedImageFormats();
}

} // namespace elmiro
