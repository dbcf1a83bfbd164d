/*
 * Turns an image id into a tinted bitmap. requestImage splits the id and fills in defaults; render
 * reads the SVG from the resources, edits its colour, fill and stroke width as plain text, then
 * rasterises it. The edits therefore depend on how the icon files spell those attributes. No state
 * is kept between calls, which matters because Qt Quick may load images off the main thread.
 */
#include "iconprovider.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

#include <cctype>

namespace elmiro {

namespace {

QString iconPath(const QString& name)
{
    return QStringLiteral(":/icons/%1.svg").arg(name);
}

// Every stroke-width="<number>" of the icon takes `width`.
QByteArray withStrokeWidth(const QByteArray& svg, double width)
{
    static constexpr QByteArrayView attribute = "stroke-width=\"";
    const QByteArray value = QByteArray::number(width);
    QByteArray result;
    result.reserve(svg.size() + 16);
    qsizetype from = 0;
    for (qsizetype at; (at = svg.indexOf(attribute, from)) >= 0;) {
        const qsizetype start = at + attribute.size();
        qsizetype end = start;
        while (end < svg.size() && (std::isdigit(uchar(svg.at(end))) || svg.at(end) == '.'))
            ++end;
        result.append(svg.constData() + from, start - from);
        // Only digits and dots closed by a quote count: with width 1.5, "2" becomes "1.5" while
        // "2px" stays. The closing quote is copied by the next append.
        const bool number = end > start && end < svg.size() && svg.at(end) == '"';
        if (number)
            result.append(value); // replaced; anything else stays as it is
        from = number ? end : start;
    }
    result.append(svg.constData() + from, svg.size() - from);
    return result;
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

// A null image means the icon could not be opened.
QImage IconImageProvider::render(const QString& name, const QColor& color, double strokeWidth,
                                 const QSize& size, bool filled)
{
    QFile file(iconPath(name));
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    QByteArray svg = file.readAll();
    // HexRgb drops the alpha, which comes back as painter opacity below: 80ff0000 is drawn as
    // #ff0000 at about half opacity.
    svg.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
    // A filled shape (a favourite's heart) takes the colour inside as well.
    if (filled)
        svg.replace("fill=\"none\"", "fill=\"" + color.name(QColor::HexRgb).toLatin1() + '"');

    QSvgRenderer renderer(withStrokeWidth(svg, strokeWidth));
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
    // For "heart/ff0000/1.5/fill" the parts are name, colour, stroke width and fill flag. Missing
    // parts read as empty, so "heart" alone gives black, width 2, unfilled.
    const QStringList parts = id.split(u'/');
    const QString name = parts.value(0);
    const QColor color(u'#' + parts.value(1, QStringLiteral("000000")));
    bool ok = false;
    double strokeWidth = parts.value(2).toDouble(&ok);
    if (!ok || strokeWidth <= 0)
        strokeWidth = 2;
    // Each side falls back separately: a request of 48 x 0 yields 48 x 24.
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
