// Writes a folder of camera-like photos for the end-to-end test and the screenshot: JPEGs of a few
// megapixels, each a different landscape, with the date taken and an orientation in EXIF.
//   lodrex-e2e-photos FOLDER COUNT [WIDTH HEIGHT]
#include "sandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <cstdio>

namespace {

// A sky, a sun, two ranges of hills and a lake, in colours chosen by the seed; enough detail that
// the JPEG has the size of a real photo.
QImage landscape(QSize size, quint32 seed) {
    QRandomGenerator random(seed);
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const int w = size.width(), h = size.height();
    // Mostly blue skies over green hills; one photo in four an evening sky.
    const bool evening = seed % 4 == 2;
    const int skyHue = evening ? 20 + int(random.bounded(20)) : 195 + int(random.bounded(25));
    const int hillHue = evening ? 280 + int(random.bounded(30)) : 85 + int(random.bounded(50));

    QLinearGradient sky(0, 0, 0, h * 0.6);
    sky.setColorAt(0, QColor::fromHsv(evening ? 260 : skyHue, 150, 190));
    sky.setColorAt(1, QColor::fromHsv(skyHue, evening ? 170 : 50, 250));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 240, 200));
    const double r = h * 0.07;
    p.drawEllipse(QPointF(w * (0.2 + 0.6 * random.generateDouble()), h * 0.22), r, r);

    for (int range = 0; range < 2; ++range) {
        QPainterPath hills;
        const double base = h * (0.5 + 0.12 * range);
        hills.moveTo(0, h);
        for (int x = 0; x <= w; x += w / 16)
            hills.lineTo(x, base - random.bounded(h / 6));
        hills.lineTo(w, h);
        hills.closeSubpath();
        p.setBrush(QColor::fromHsv((hillHue + 15 * range) % 360, evening ? 90 : 140, 130 - 50 * range));
        p.drawPath(hills);
    }
    QLinearGradient lake(0, h * 0.8, 0, h);
    lake.setColorAt(0, QColor::fromHsv(skyHue, evening ? 150 : 110, 170));
    lake.setColorAt(1, QColor::fromHsv(skyHue, 170, 80));
    p.fillRect(QRectF(0, h * 0.8, w, h * 0.2), lake);
    p.end();

    // Sensor noise, so the file compresses like a photo rather than a drawing.
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int n = int(random.bounded(13)) - 6;
            const QRgb c = line[x];
            line[x] = qRgb(qBound(0, qRed(c) + n, 255), qBound(0, qGreen(c) + n, 255),
                           qBound(0, qBlue(c) + n, 255));
        }
    }
    return image;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 && args.size() != 5) {
        std::fprintf(stderr, "usage: lodrex-e2e-photos FOLDER COUNT [WIDTH HEIGHT]\n");
        return 2;
    }
    const QDir folder(args.at(1));
    const int count = args.at(2).toInt();
    const QSize size = args.size() == 5 ? QSize(args.at(3).toInt(), args.at(4).toInt()) : QSize(2048, 1536);
    if (!folder.exists() || count < 1 || size.isEmpty()) {
        std::fprintf(stderr, "lodrex-e2e-photos: bad folder, count or size\n");
        return 2;
    }
    for (int i = 1; i <= count; ++i) {
        const QString path = folder.filePath(QStringLiteral("IMG_%1.JPG").arg(1000 + i));
        if (!landscape(size, quint32(i)).save(path, "JPEG", 85)) {
            std::fprintf(stderr, "lodrex-e2e-photos: cannot write %s\n", qPrintable(path));
            return 1;
        }
        // One photo in three was taken with the camera turned (EXIF 6: turn right to view).
        const quint16 orientation = i % 3 == 0 ? 6 : 1;
        writeExif(path,
                  QStringLiteral("2023:07:%1 09:%2:00")
                      .arg(10 + i, 2, 10, QLatin1Char('0'))
                      .arg(i * 5 % 60, 2, 10, QLatin1Char('0')),
                  orientation);
    }
    return 0;
}
