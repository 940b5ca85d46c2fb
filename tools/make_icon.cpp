// Draws the application icon and writes it as a Windows .ico file:
// one 32 x 32 image, 16 colours (4 bits per pixel) with its transparency mask.
//
//   make_icon <output.ico>
//
// Qt's own ico writer only produces 32-bit images, so the file is put together here
// byte by byte.
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kSize = 32;

// The standard 16-colour palette, so the icon looks the same on any display.
const std::array<QRgb, 16> kPalette = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
};

int nearestIndex(QRgb c)
{
    int best = 0;
    long bestD = -1;
    for (int i = 0; i < 16; ++i) {
        const long dr = qRed(c) - qRed(kPalette[i]), dg = qGreen(c) - qGreen(kPalette[i]),
                   db = qBlue(c) - qBlue(kPalette[i]);
        const long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (bestD < 0 || d < bestD) {
            best = i;
            bestD = d;
        }
    }
    return best;
}

// A small green circuit board with a chip and gold contacts, and a gear in front:
// "hardware setup". Drawn straight in palette colours, without antialiasing, so every
// pixel maps to its palette entry exactly.
QImage drawIcon()
{
    QImage img(kSize, kSize, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor black(0, 0, 0), green(0, 128, 0), lime(0, 255, 0), olive(128, 128, 0), yellow(255, 255, 0),
        grey(128, 128, 128), silver(192, 192, 192), white(255, 255, 255);

    // Board with a dark edge and a lit top-left rim.
    p.setPen(black);
    p.setBrush(green);
    p.drawRect(1, 2, 27, 21);
    p.setPen(lime);
    p.drawLine(2, 3, 27, 3);
    p.drawLine(2, 3, 2, 22);
    // Gold edge contacts along the bottom.
    for (int x = 4; x <= 19; x += 3) {
        p.fillRect(x, 20, 2, 3, yellow);
        p.fillRect(x + 1, 21, 1, 2, olive);
    }
    // A chip with its legs.
    for (int x = 6; x <= 14; x += 2) {
        p.fillRect(x, 5, 1, 2, silver);
        p.fillRect(x, 14, 1, 2, silver);
    }
    p.fillRect(5, 7, 11, 7, black);
    p.fillRect(6, 8, 1, 1, white);
    // Traces from the chip to the contacts and the jumper.
    p.setPen(lime);
    for (int x : {7, 10, 13}) p.drawLine(x, 17, x, 18);
    p.drawLine(17, 10, 21, 10);
    p.drawLine(21, 10, 21, 8);
    // A three-pin jumper with its shunt on two pins.
    p.fillRect(18, 5, 9, 3, black);
    p.fillRect(19, 6, 1, 1, yellow);
    p.fillRect(22, 5, 5, 3, QColor(128, 0, 0));
    p.fillRect(22, 5, 5, 1, QColor(255, 0, 0));

    // Gear in the lower right, over the board's corner; smoothed, then mapped to the
    // palette like every other pixel.
    p.setRenderHint(QPainter::Antialiasing, true);
    const QPointF c(23.5, 23.5);
    QPainterPath gear;
    gear.addEllipse(c, 5.6, 5.6);
    for (int k = 0; k < 8; ++k) {
        QPainterPath tooth;
        tooth.addRect(QRectF(-1.7, -8.2, 3.4, 4.0));
        QTransform t;
        t.translate(c.x(), c.y());
        t.rotate(k * 45.0 + 22.5);
        gear = gear.united(t.map(tooth));
    }
    p.setPen(QPen(black, 1.0));
    p.setBrush(silver);
    p.drawPath(gear);
    p.setBrush(grey);
    p.drawEllipse(c, 2.3, 2.3);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(white);
    p.drawLine(19, 21, 20, 20);
    p.setPen(grey);
    p.drawLine(26, 27, 27, 26);
    p.end();
    return img;
}

void put16(std::vector<uint8_t>& b, unsigned v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

void put32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

std::vector<uint8_t> encodeIco(const QImage& img)
{
    constexpr uint32_t xorStride = kSize / 2; // 4 bpp, already a multiple of 4 bytes
    constexpr uint32_t andStride = 4;         // 1 bpp, 32 bits
    constexpr uint32_t imageBytes = 40 + 16 * 4 + kSize * xorStride + kSize * andStride;

    std::vector<uint8_t> b;
    // ICONDIR
    put16(b, 0);
    put16(b, 1); // icon
    put16(b, 1); // one image
    // ICONDIRENTRY
    b.push_back(kSize);
    b.push_back(kSize);
    b.push_back(16); // colours
    b.push_back(0);
    put16(b, 1); // planes
    put16(b, 4); // bits per pixel
    put32(b, imageBytes);
    put32(b, 6 + 16);
    // BITMAPINFOHEADER: the height counts the colour image and the mask together.
    put32(b, 40);
    put32(b, kSize);
    put32(b, 2 * kSize);
    put16(b, 1);
    put16(b, 4);
    put32(b, 0); // BI_RGB
    put32(b, kSize * xorStride + kSize * andStride);
    put32(b, 0);
    put32(b, 0);
    put32(b, 16);
    put32(b, 0);
    for (QRgb c : kPalette) {
        b.push_back(uint8_t(qBlue(c)));
        b.push_back(uint8_t(qGreen(c)));
        b.push_back(uint8_t(qRed(c)));
        b.push_back(0);
    }
    // Colour image, bottom row first; transparent pixels are black so the mask alone
    // decides what shows.
    for (int y = kSize - 1; y >= 0; --y)
        for (int x = 0; x < kSize; x += 2) {
            auto idx = [&](int xx) {
                const QRgb c = img.pixel(xx, y);
                return qAlpha(c) < 128 ? 0 : nearestIndex(c);
            };
            b.push_back(uint8_t(idx(x) << 4 | idx(x + 1)));
        }
    // AND mask: 1 = transparent.
    for (int y = kSize - 1; y >= 0; --y) {
        uint32_t bits = 0;
        for (int x = 0; x < kSize; ++x)
            if (qAlpha(img.pixel(x, y)) < 128) bits |= 1u << (31 - x);
        for (int i = 3; i >= 0; --i) b.push_back(uint8_t(bits >> (8 * i)));
    }
    return b;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.ico>\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const std::vector<uint8_t> bytes = encodeIco(drawIcon());
    FILE* f = std::fopen(argv[1], "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
