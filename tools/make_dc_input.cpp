// Draws the DC input polarity symbol of the power panel and writes it as an 8-bit
// grey BMP: GND ---•) --- +5V, the barrel connector's ring open to the left around
// its centre contact.
//
//   make_dc_input <output.bmp>
//
// The picture is smoothed while drawing and then reduced to 16 grey levels
// (0, 17, ..., 255), so a 256-entry grey palette holds it with the grey value as index.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kW = 164;
constexpr int kH = 71;

QImage drawSymbol()
{
    QImage img(kW, kH, QImage::Format_Grayscale8);
    img.fill(255);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(17);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::black);
    const double midY = kH / 2.0;
    const QRectF gndBox(2, 0, 44, kH), plusBox(kW - 44, 0, 42, kH);
    p.drawText(gndBox, Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("GND"));
    p.drawText(plusBox, Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("+5V"));
    const QFontMetricsF fm(f);
    const double gndEnd = gndBox.left() + fm.horizontalAdvance(QStringLiteral("GND")) + 4;
    const double plusStart = plusBox.right() - fm.horizontalAdvance(QStringLiteral("+5V")) - 4;

    // The barrel connector: a ring with a gap on its left, and the centre contact.
    const QPointF c((gndEnd + plusStart) / 2, midY);
    constexpr double ringR = 13, gapDeg = 50;
    QPen pen(Qt::black, 2.4, Qt::SolidLine, Qt::FlatCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QRectF ring(c.x() - ringR, c.y() - ringR, 2 * ringR, 2 * ringR);
    // Angles in 1/16 degree, counter-clockwise from 3 o'clock: leave out the arc around 9 o'clock.
    p.drawArc(ring, int((180 + gapDeg) * 16), int((360 - 2 * gapDeg) * 16));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(c, 4.5, 4.5);

    // The line: from GND through the gap to the centre, and from the ring on to +5V.
    p.setPen(QPen(Qt::black, 2.0, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(gndEnd, midY), QPointF(c.x(), midY));
    p.drawLine(QPointF(c.x() + ringR, midY), QPointF(plusStart, midY));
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

std::vector<uint8_t> encodeBmp(const QImage& grey)
{
    const uint32_t stride = (kW + 3) & ~3u;
    const uint32_t offset = 14 + 40 + 256 * 4;
    const uint32_t pixels = stride * kH;
    std::vector<uint8_t> b;
    // BITMAPFILEHEADER
    b.push_back('B');
    b.push_back('M');
    put32(b, offset + pixels);
    put16(b, 0);
    put16(b, 0);
    put32(b, offset);
    // BITMAPINFOHEADER
    put32(b, 40);
    put32(b, kW);
    put32(b, kH); // positive: bottom row first
    put16(b, 1);
    put16(b, 8);
    put32(b, 0); // BI_RGB
    put32(b, pixels);
    put32(b, 3780); // 96 dpi in pixels per metre
    put32(b, 3780);
    put32(b, 256);
    put32(b, 0);
    for (int i = 0; i < 256; ++i) {
        b.push_back(uint8_t(i));
        b.push_back(uint8_t(i));
        b.push_back(uint8_t(i));
        b.push_back(0);
    }
    for (int y = kH - 1; y >= 0; --y) {
        const uchar* line = grey.constScanLine(y);
        for (int x = 0; x < kW; ++x) {
            const int level = (line[x] + 8) / 17; // 0..15
            b.push_back(uint8_t(level * 17));
        }
        for (uint32_t x = kW; x < stride; ++x) b.push_back(0);
    }
    return b;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.bmp>\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const std::vector<uint8_t> bytes = encodeBmp(drawSymbol());
    FILE* f = std::fopen(argv[1], "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
