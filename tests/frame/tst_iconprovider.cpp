/*
 * Renders icons to images and judges them by counting painted pixels, so no reference pictures are
 * needed. The static render is checked for stroke width, colour, fill and unknown names. The path
 * through requestImage is then held to the same pixel count as a direct render with the matching
 * arguments.
 */
#include "iconprovider.h"

#include <QGuiApplication>
#include <QTest>

using namespace elmiro;

namespace {

// Any alpha above 0 counts as one pixel, so soft edges weigh as much as solid lines. A null image
// is 0 by 0 and gives 0.
int paintedPixels(const QImage& image)
{
    int painted = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            painted += qAlpha(image.pixel(x, y)) > 0;
    }
    return painted;
}

} // namespace

class TestIconProvider : public QObject {
    Q_OBJECT

private slots:
    void rendersTheRequestedLine()
    {
        const QSize size(48, 48);
        const int thin = paintedPixels(IconImageProvider::render(u"anchor"_qs, Qt::black, 1, size));
        const int thick = paintedPixels(IconImageProvider::render(u"anchor"_qs, Qt::black, 4, size));
        QVERIFY(thin > 0);
        QVERIFY2(thick > thin * 2, qPrintable(QStringLiteral("%1 vs %2").arg(thick).arg(thin)));

        // The colour reaches the lines; a filled icon paints its inside too.
        const QImage red = IconImageProvider::render(u"heart"_qs, QColor(u"#ff0000"_qs), 2, size);
        const QImage filled =
            IconImageProvider::render(u"heart"_qs, QColor(u"#ff0000"_qs), 2, size, true);
        QVERIFY(paintedPixels(red) > 0);
        QVERIFY(paintedPixels(filled) > paintedPixels(red) * 2);
        bool onlyRed = true;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const QRgb p = filled.pixel(x, y);
                // A fully transparent pixel passes whatever its colour. Any other must have no
                // green or blue, which still lets half-transparent red edges through.
                onlyRed = onlyRed && (qAlpha(p) == 0 || (qGreen(p) == 0 && qBlue(p) == 0));
            }
        }
        QVERIFY(onlyRed);
    }

    void answersAnUnknownIconWithNothing()
    {
        QVERIFY(!IconImageProvider::hasIcon(u"no-such-icon"_qs));
        QVERIFY(IconImageProvider::render(u"no-such-icon"_qs, Qt::black, 2, QSize(24, 24)).isNull());
        // Through the image provider: the request's size, the default stroke when the
        // asked one is not a number.
        IconImageProvider provider;
        // Starts invalid, at -1 by -1, so the size check below passes only if requestImage writes
        // to it.
        QSize size;
        const QImage image = provider.requestImage(u"anchor/000000/x"_qs, &size, QSize(32, 32));
        QCOMPARE(size, QSize(32, 32));
        QCOMPARE(paintedPixels(image),
                 paintedPixels(IconImageProvider::render(u"anchor"_qs, Qt::black, 2, QSize(32, 32))));
    }
};

QTEST_MAIN(TestIconProvider)
#include "tst_iconprovider.moc"
