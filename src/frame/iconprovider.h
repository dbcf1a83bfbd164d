#pragma once

#include <QQuickImageProvider>

namespace elmiro {

// Line icons from the packed icon set, tinted at run time: "image://icons/<name>/<colour>/<stroke>"
// where the colour is hex without "#" (rrggbb or aarrggbb) and the stroke width optional.
class IconImageProvider : public QQuickImageProvider {
public:
    IconImageProvider();
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    static bool hasIcon(const QString& name);
    static QImage render(const QString& name, const QColor& color, double strokeWidth,
                         const QSize& size,
                         bool filled = false);
};

} // namespace elmiro
