// Reads screenshots for the end-to-end run (tests/e2e/run.sh):
//
//   probe box IMAGE X Y W H        bounding box "x y w h" of the pixels in the region
//                                  that are not white (any channel below 250), or "none"
//   probe nonwhite IMAGE X Y DX DY how many pixels from (X, Y) on, stepping by (DX, DY),
//                                  come before the first white one
//   probe mean IMAGE X Y W H       mean colour "r g b" of the region
//   probe diff A B X Y W H         how many pixels of the region differ between A and B
#include <QColor>
#include <QImage>
#include <QRect>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

QImage load(const char* path)
{
    QImage img(QString::fromLocal8Bit(path));
    if (img.isNull()) {
        std::fprintf(stderr, "probe: cannot read %s\n", path);
        std::exit(2);
    }
    return img.convertToFormat(QImage::Format_RGB32);
}

QRect region(const QImage& img, char** a)
{
    return QRect(std::atoi(a[0]), std::atoi(a[1]), std::atoi(a[2]), std::atoi(a[3])).intersected(img.rect());
}

bool white(QRgb c) { return qRed(c) >= 250 && qGreen(c) >= 250 && qBlue(c) >= 250; }

} // namespace

int main(int argc, char** argv)
{
    if (argc == 7 && !std::strcmp(argv[1], "box")) {
        const QImage img = load(argv[2]);
        const QRect r = region(img, argv + 3);
        QRect box;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (!white(img.pixel(x, y)))
                    box |= QRect(x, y, 1, 1);
        if (box.isNull())
            std::printf("none\n");
        else
            std::printf("%d %d %d %d\n", box.x(), box.y(), box.width(), box.height());
        return 0;
    }
    if (argc == 7 && !std::strcmp(argv[1], "nonwhite")) {
        const QImage img = load(argv[2]);
        int x = std::atoi(argv[3]), y = std::atoi(argv[4]);
        const int dx = std::atoi(argv[5]), dy = std::atoi(argv[6]);
        if (!img.valid(x, y) || (dx == 0 && dy == 0))
            return 2;
        int n = 0;
        while (img.valid(x, y) && !white(img.pixel(x, y)))
            ++n, x += dx, y += dy;
        std::printf("%d\n", n);
        return 0;
    }
    if (argc == 7 && !std::strcmp(argv[1], "mean")) {
        const QImage img = load(argv[2]);
        const QRect r = region(img, argv + 3);
        double s[3] = {};
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QRgb c = img.pixel(x, y);
                s[0] += qRed(c), s[1] += qGreen(c), s[2] += qBlue(c);
            }
        const double n = std::max(1, r.width() * r.height());
        std::printf("%.0f %.0f %.0f\n", s[0] / n, s[1] / n, s[2] / n);
        return 0;
    }
    if (argc == 8 && !std::strcmp(argv[1], "diff")) {
        const QImage a = load(argv[2]), b = load(argv[3]);
        const QRect r = region(a, argv + 4).intersected(b.rect());
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += a.pixel(x, y) != b.pixel(x, y);
        std::printf("%d\n", n);
        return 0;
    }
    std::fprintf(stderr, "usage: probe box|nonwhite|mean|diff ...\n");
    return 2;
}
