// Makes the desktop's icons from the program's own 32 x 32 icon, for the
// hicolor theme: PNGs at 32 (the icon itself), 64, 128 and 256 pixels, each
// source pixel a square block so the small drawing stays sharp; a smoothed 16
// pixel one for lists; and a scalable SVG of the same pixels for any other size.
//
//   make_desktop_icons <icon.ico> <icons-dir> <icon-name>
//
// writes <icons-dir>/hicolor/<N>x<N>/apps/<icon-name>.png and
// <icons-dir>/hicolor/scalable/apps/<icon-name>.svg.
#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTextStream>

#include <cstdio>

namespace {

bool writePng(const QImage& img, const QString& dir, const QString& name)
{
    const QString sub = QStringLiteral("%1/hicolor/%2x%2/apps").arg(dir).arg(img.width());
    if (!QDir().mkpath(sub))
        return false;
    return img.save(sub + QLatin1Char('/') + name + QStringLiteral(".png"), "PNG");
}

// One rectangle per run of equal pixels in a row; fully clear pixels are left out.
bool writeSvg(const QImage& img, const QString& dir, const QString& name)
{
    const QString sub = dir + QStringLiteral("/hicolor/scalable/apps");
    if (!QDir().mkpath(sub))
        return false;
    QFile f(sub + QLatin1Char('/') + name + QStringLiteral(".svg"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&f);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 " << img.width() << ' '
        << img.height() << "\" shape-rendering=\"crispEdges\">\n";
    for (int y = 0; y < img.height(); ++y) {
        int x = 0;
        while (x < img.width()) {
            const QRgb c = img.pixel(x, y);
            int end = x + 1;
            while (end < img.width() && img.pixel(end, y) == c)
                ++end;
            if (qAlpha(c) != 0) {
                out << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << end - x << "\" height=\"1\" fill=\""
                    << QColor(c).name(QColor::HexRgb) << '"';
                if (qAlpha(c) != 255)
                    out << " fill-opacity=\"" << QString::number(qAlpha(c) / 255.0, 'f', 3) << '"';
                out << "/>\n";
            }
            x = end;
        }
    }
    out << "</svg>\n";
    return out.status() == QTextStream::Ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <icon.ico> <icons-dir> <icon-name>\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the ico reader is a plugin
    const QImage icon = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_ARGB32);
    if (icon.isNull() || icon.size() != QSize(32, 32)) {
        std::fprintf(stderr, "%s: not a 32 x 32 icon\n", argv[1]);
        return 1;
    }
    const QString dir = QString::fromLocal8Bit(argv[2]), name = QString::fromLocal8Bit(argv[3]);
    bool ok = writePng(icon.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), dir, name);
    for (int size : {32, 64, 128, 256})
        ok = ok && writePng(icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation), dir, name);
    ok = ok && writeSvg(icon, dir, name);
    if (!ok) {
        std::fprintf(stderr, "could not write the icons under %s\n", argv[2]);
        return 1;
    }
    return 0;
}
