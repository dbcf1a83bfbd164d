#include "iconprovider.h"

#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

namespace elmiro {

namespace {

QString iconPath(const QString& name)
{
    return QStringLiteral(":/icons/%1.svg").arg(name);
}

} // namespace

IconImageProvider::IconImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

bool IconImageProvider::hasIcon(const QString& name)
{
    return QFile::exists(iconPath(name));
}

QImage IconImageProvider::render(const QString& name, const QColor& color, double strokeWidth,
                                 const QSize& size, bool filled)
{
    QFile file(iconPath(name));
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    QByteArray svg = file.readAll();
    svg.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
    // A filled shape (a favourite's heart) takes the colour inside as well.
    if (filled)
        svg.replace("fill=\"none\"", "fill=\"" + color.name(QColor::HexRgb).toLatin1() + '"');
    static const QRegularExpression stroke(QStringLiteral("stroke-width=\"[0-9.]+\""));
    QString text = QString::fromUtf8(svg);
    text.replace(stroke, QStringLiteral("stroke-width=\"%1\"").arg(strokeWidth));

    QSvgRenderer renderer(text.toUtf8());
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(color.alphaF());
    renderer.render(&painter);
    return image;
}

QImage IconImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    const QStringList parts = id.split(u'/');
    const QString name = parts.value(0);
    const QColor color(u'#' + parts.value(1, QStringLiteral("000000")));
    bool ok = false;
    double strokeWidth = parts.value(2).toDouble(&ok);
    if (!ok || strokeWidth <= 0)
        strokeWidth = 2;
    const QSize target(requestedSize.width() > 0 ? requestedSize.width() : 24,
                       requestedSize.height() > 0 ? requestedSize.height() : 24);
    const bool filled = parts.value(3) == u"fill";
    QImage image =
        render(name, color.isValid() ? color : QColor(Qt::black), strokeWidth, target, filled);
    if (size)
        *size = image.size();
    return image;
}

} // namespace elmiro
