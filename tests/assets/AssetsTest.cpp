// Checks the committed pictures as files: the forms the program and the platform rely
// on (JPEG header, BMP palette, ICO layout) and that the board photograph still has its
// features under the highlight circles.
#include <QColor>
#include <QFile>
#include <QImage>
#include <QRectF>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

// ASSETS_DIR is a string literal from the build, so the directory and the slash are joined at
// compile time and only the file name is added at run time.
QString assetPath(const char* name) { return QStringLiteral(ASSETS_DIR "/") + QLatin1String(name); }

// An asset that cannot be opened comes back as an empty array, not as an error. The tests
// therefore check the size with ASSERT before they index into the bytes.
QByteArray readAsset(const char* name)
{
    QFile f(assetPath(name));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// Bytes pass through uint8_t first because a plain char may be signed: 0xFF would otherwise widen
// to -1 and spoil the upper bits. The bytes 34 12 give 0x1234. There is no range check, so the
// caller must know that at + 1 lies inside the array.
uint32_t le16(const QByteArray& b, int at) { return uint8_t(b[at]) | uint8_t(b[at + 1]) << 8; }
uint32_t le32(const QByteArray& b, int at) { return le16(b, at) | le16(b, at + 2) << 16; }
// Needed for the BMP height, where a negative value means that rows are stored top first.
int32_t sle32(const QByteArray& b, int at) { return int32_t(le32(b, at)); }

// ---------------------------------------------------------------------------
// Board photograph

struct JpegError {
    // Must stay the first member: libjpeg only knows a pointer to this part, and jpegErrorExit
    // casts that pointer back to the whole JpegError.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that error_exit does not return to it, and its default handler ends the
// process. This one keeps the message text and jumps back into decodeJpeg, so a bad picture
// becomes a failed test.
void jpegErrorExit(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    cinfo->err->format_message(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

struct JpegInfo {
    // The defaults are values the header test rejects, such as progressive = true and a density
    // unit of -1, so a field that was not filled in cannot pass unnoticed.
    bool ok = false;
    std::string error;
    JDIMENSION width = 0, height = 0;
    int components = 0, precision = 0, outputComponents = 0;
    bool progressive = true, arithmetic = true, jfif = false;
    int densityUnit = -1, xDensity = 0, yDensity = 0;
    QImage pixels; // RGB888, decoded by libjpeg at full size
};

// Reads the header and decodes the whole picture, as the board panel does.
JpegInfo decodeJpeg(const QByteArray& data)
{
    JpegInfo info;
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    // Yields 0 when first passed and 1 when jpegErrorExit jumps back. It has to be set before the
    // first libjpeg call that can fail, since the jump needs a valid target.
    if (setjmp(err.jump)) {
        info.error = err.message;
        jpeg_destroy_decompress(&cinfo);
        return info;
    }
    jpeg_create_decompress(&cinfo);
    // libjpeg reads straight from this buffer and makes no copy, so data must stay alive and
    // unchanged until decoding has finished.
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(data.constData()), (unsigned long)data.size());
    jpeg_read_header(&cinfo, TRUE);
    info.width = cinfo.image_width;
    info.height = cinfo.image_height;
    info.components = cinfo.num_components;
    info.precision = cinfo.data_precision;
    info.progressive = cinfo.progressive_mode;
    info.arithmetic = cinfo.arith_code;
    info.jfif = cinfo.saw_JFIF_marker;
    info.densityUnit = cinfo.density_unit;
    info.xDensity = cinfo.X_density;
    info.yDensity = cinfo.Y_density;
    // Only takes effect between reading the header and starting decompression. It makes each
    // output pixel three bytes in red, green, blue order, which is the layout of Format_RGB888.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    info.outputComponents = cinfo.output_components;
    info.pixels = QImage(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB888);
    // jpeg_read_scanlines advances output_scanline itself, which is what ends the loop. Each row
    // is decoded directly into the image, and scanLine accounts for any padding at the row ends.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = info.pixels.scanLine(int(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    info.ok = true;
    return info;
}

// The first start-of-frame marker, walking the marker segments: C0 is baseline.
int firstFrameMarker(const QByteArray& b)
{
    // Starts behind the two-byte start-of-image marker, which has no length field.
    int at = 2;
    while (at + 4 <= b.size()) {
        if (uint8_t(b[at]) != 0xFF) return -1;
        const int marker = uint8_t(b[at + 1]);
        // C4, C8 and CC lie in the same range but do not start a frame: they are Huffman tables, a
        // reserved code and arithmetic conditioning.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) return marker;
        // The stored length counts its own two bytes but not the marker's two. A segment at 2 with
        // length 16 is therefore followed by the next one at 2 + 2 + 16 = 20.
        const int len = uint8_t(b[at + 2]) << 8 | uint8_t(b[at + 3]);
        at += 2 + len;
    }
    return -1;
}

// Decoded on first use and then shared by all the photograph tests. A failed decode is kept as
// well, so each test asserts ok before it looks at the pixels.
const JpegInfo& board()
{
    static const JpegInfo info = decodeJpeg(readAsset("board.jpg"));
    return info;
}

TEST(BoardPhoto, HeaderIsBaselineRgb588x580At96Dpi)
{
    const JpegInfo& j = board();
    ASSERT_TRUE(j.ok) << j.error;
    EXPECT_EQ(j.width, 588u);
    EXPECT_EQ(j.height, 580u);
    EXPECT_EQ(j.components, 3);
    EXPECT_EQ(j.precision, 8);
    EXPECT_FALSE(j.progressive);
    EXPECT_FALSE(j.arithmetic);
    EXPECT_TRUE(j.jfif);
    EXPECT_EQ(j.densityUnit, 1) << "density must be in dots per inch";
    EXPECT_EQ(j.xDensity, 96);
    EXPECT_EQ(j.yDensity, 96);
    EXPECT_EQ(j.outputComponents, 3);
    // The flags above cannot settle this: an extended sequential frame (C1) is also neither
    // progressive nor arithmetic. Only the marker itself tells it from baseline.
    EXPECT_EQ(firstFrameMarker(readAsset("board.jpg")), 0xC0) << "not a baseline (SOF0) frame";
}

// The circles' rectangles on the 600 x 592 board panel that the photograph is
// stretched into, and what each one has to find beneath it.
enum class Look { GoldPins, Metal, BlackPlastic, GreenAndRedLed };

// Positions are in panel units, not photograph pixels; pixelsUnder converts them. The spot text
// also becomes the test's name.
struct Circle {
    const char* spot;
    double left, top, width, height;
    Look look;
};

const Circle kCircles[] = {
    {"power jumper", 80, 248, 41, 57, Look::GoldPins},
    {"USB socket", 37, 400, 73, 73, Look::Metal},
    {"DC jack", 24, 304, 97, 65, Look::BlackPlastic},
    {"LED", 40, 488, 73, 57, Look::GreenAndRedLed},
    {"differential header", 48, 80, 33, 201, Look::GoldPins},
    {"single-ended header", 528, 80, 33, 129, Look::GoldPins},
    {"channel 0 jumpers", 120, 32, 81, 89, Look::GoldPins},
    {"channel 1 jumpers", 216, 32, 81, 89, Look::GoldPins},
    {"channel 2 jumpers", 320, 32, 81, 89, Look::GoldPins},
    {"channel 3 jumpers", 424, 32, 81, 89, Look::GoldPins},
    {"channel 4 jumpers", 120, 120, 81, 89, Look::GoldPins},
    {"channel 5 jumpers", 216, 120, 81, 89, Look::GoldPins},
    {"channel 6 jumpers", 320, 120, 81, 89, Look::GoldPins},
    {"channel 7 jumpers", 424, 120, 81, 89, Look::GoldPins},
};

// Pixels of the photograph inside the inner part of an ellipse given in panel
// coordinates (the photo is stretched from 588 x 580 to 600 x 592).
std::vector<QColor> pixelsUnder(const QImage& photo, const QRectF& panelRect, double shrink = 0.85)
{
    // Both factors are about 0.98. The power jumper's left edge at 80 becomes 78.4 and its width
    // of 41 becomes 40.18 photograph pixels.
    const double sx = photo.width() / 600.0, sy = photo.height() / 592.0;
    const QRectF r(panelRect.left() * sx, panelRect.top() * sy, panelRect.width() * sx, panelRect.height() * sy);
    // The radii are shortened so that what lies at the rim of a circle does not count. With 0.85,
    // a width of 40.18 gives a horizontal radius of about 17.1 instead of 20.1.
    const double rx = r.width() / 2 * shrink, ry = r.height() / 2 * shrink;
    std::vector<QColor> out;
    for (int y = int(r.top()); y <= int(r.bottom()); ++y)
        for (int x = int(r.left()); x <= int(r.right()); ++x) {
            // The half moves from a pixel's corner to its centre. The offsets are divided by the
            // radii, so the ellipse becomes a unit circle and one comparison with 1 decides.
            const double dx = (x + 0.5 - r.center().x()) / rx, dy = (y + 0.5 - r.center().y()) / ry;
            if (dx * dx + dy * dy <= 1 && photo.valid(x, y)) out.push_back(photo.pixelColor(x, y));
        }
    return out;
}

// Adds up the variances of red, green and blue, each as the mean of the squares less the square of
// the mean. Two pixels that differ only in red, 10 and 20, give 500 / 2 - 15 * 15 = 25. An empty
// list would divide by zero, so it needs at least one pixel.
double colourVariance(const std::vector<QColor>& px)
{
    double sum[3] = {0, 0, 0}, sq[3] = {0, 0, 0};
    for (const QColor& c : px) {
        const int v[3] = {c.red(), c.green(), c.blue()};
        for (int i = 0; i < 3; ++i) {
            sum[i] += v[i];
            sq[i] += double(v[i]) * v[i];
        }
    }
    double var = 0;
    for (int i = 0; i < 3; ++i) var += sq[i] / px.size() - (sum[i] / px.size()) * (sum[i] / px.size());
    return var;
}

// Gold is bright with blue well below both other channels. (200, 160, 90) passes, while a pale
// (220, 215, 200) fails because red exceeds blue by only 20.
bool isGold(const QColor& c)
{
    return c.red() > 150 && c.green() > 110 && c.red() >= c.green() && c.red() - c.blue() > 60 && c.green() - c.blue() > 35;
}
// Bright and nearly grey: the darkest channel is above 150 and the channels lie less than 30
// apart.
bool isMetal(const QColor& c)
{
    const int hi = std::max({c.red(), c.green(), c.blue()}), lo = std::min({c.red(), c.green(), c.blue()});
    return lo > 150 && hi - lo < 30;
}
bool isBlack(const QColor& c) { return std::max({c.red(), c.green(), c.blue()}) < 50; }
// The red limit of 110 keeps this apart from isGold, which needs red above 150. Likewise isLedRed
// allows less green than isGold demands, so no pixel counts as both gold and LED.
bool isLedGreen(const QColor& c) { return c.green() > 140 && c.red() < 110 && c.green() - c.blue() > 60; }
bool isLedRed(const QColor& c) { return c.red() > 150 && c.green() < 90 && c.blue() < 90; }

long count(const std::vector<QColor>& px, bool (*pred)(const QColor&)) { return std::count_if(px.begin(), px.end(), pred); }

// Divides by the number of pixels, so the tests assert that the list is not empty first.
double share(const std::vector<QColor>& px, bool (*pred)(const QColor&)) { return double(count(px, pred)) / double(px.size()); }

// A patch of bare solder mask, away from every part, trace and legend.
const QRectF kPlainMask(322, 418, 24, 14);

// Guards the yardstick used by IsBusierThanPlainMask. If a new photograph put a part or a trace
// under the sample, the variance there would rise and the comparison would lose its meaning. The
// limit of 120 keeps that test's threshold of eight times the sample below 960.
TEST(BoardPhoto, PlainMaskSampleIsGreenAndCalm)
{
    ASSERT_TRUE(board().ok) << board().error;
    const std::vector<QColor> mask = pixelsUnder(board().pixels, kPlainMask, 1.0);
    ASSERT_FALSE(mask.empty());
    for (const QColor& c : mask) {
        ASSERT_GT(c.green(), c.red() + 20) << "sample is not solder mask";
        ASSERT_GT(c.green(), c.blue() + 20) << "sample is not solder mask";
    }
    EXPECT_LT(colourVariance(mask), 120.0);
}

// GoogleTest finds this by argument lookup and prints the spot's name for a parameter; without it
// the struct would appear as raw bytes.
void PrintTo(const Circle& c, std::ostream* os) { *os << c.spot; }

class CircleOverFeature : public testing::TestWithParam<Circle> {};

TEST_P(CircleOverFeature, IsBusierThanPlainMask)
{
    ASSERT_TRUE(board().ok) << board().error;
    const Circle& c = GetParam();
    const std::vector<QColor> under = pixelsUnder(board().pixels, QRectF(c.left, c.top, c.width, c.height));
    const double plain = colourVariance(pixelsUnder(board().pixels, kPlainMask, 1.0));
    ASSERT_FALSE(under.empty());
    // A relative limit, so the test follows the noise of the photograph itself instead of a fixed
    // number.
    EXPECT_GT(colourVariance(under), 8 * plain) << c.spot << " looks like plain mask";
}

TEST_P(CircleOverFeature, ShowsItsPart)
{
    ASSERT_TRUE(board().ok) << board().error;
    const Circle& c = GetParam();
    const std::vector<QColor> under = pixelsUnder(board().pixels, QRectF(c.left, c.top, c.width, c.height));
    ASSERT_FALSE(under.empty());
    // Pins and LEDs cover few pixels of their circle and are counted, while the shell and the
    // housing must fill more than a quarter of it.
    switch (c.look) {
    case Look::GoldPins:
        // at least one uncovered post, a few pixels across
        EXPECT_GE(count(under, isGold), 6) << c.spot << ": no gold pins";
        break;
    case Look::Metal:
        EXPECT_GT(share(under, isMetal), 0.25) << c.spot << ": no metal shell";
        break;
    case Look::BlackPlastic:
        EXPECT_GT(share(under, isBlack), 0.25) << c.spot << ": no black housing";
        break;
    case Look::GreenAndRedLed:
        EXPECT_GE(count(under, isLedGreen), 20) << c.spot << ": no green LED";
        EXPECT_GE(count(under, isLedRed), 20) << c.spot << ": no red LED";
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Spots, CircleOverFeature, testing::ValuesIn(kCircles),
                         [](const testing::TestParamInfo<Circle>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, so
                             // "USB socket" becomes "USB_socket". Names must remain distinct after
                             // the replacement, or the suite is rejected.
                             std::string n = info.param.spot;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

// ---------------------------------------------------------------------------
// DC input symbol

TEST(DcInputSymbol, Is164x71EightBitWithGreyPalette)
{
    const QByteArray b = readAsset("dcinput.bmp");
    // 14 bytes of file header, 40 of bitmap header and 256 palette entries of 4 bytes make 1078.
    // It stops the test here because the reads below index up to the end of the palette.
    ASSERT_GE(b.size(), 14 + 40 + 1024);
    EXPECT_EQ(b.left(2), QByteArray("BM"));
    EXPECT_EQ(le32(b, 2), uint32_t(b.size()));
    EXPECT_EQ(le32(b, 14), 40u) << "BITMAPINFOHEADER expected";
    EXPECT_EQ(sle32(b, 18), 164);
    // The sign only tells the row order, so either order is accepted.
    EXPECT_EQ(std::abs(sle32(b, 22)), 71);
    EXPECT_EQ(le16(b, 26), 1u);
    EXPECT_EQ(le16(b, 28), 8u);
    EXPECT_EQ(le32(b, 30), 0u) << "uncompressed";
    // Zero is the format's way of saying that the palette has its full size, 256 entries at 8
    // bits.
    const uint32_t used = le32(b, 46);
    EXPECT_TRUE(used == 0 || used == 256) << used;
    for (int i = 0; i < 256; ++i) {
        // An entry is blue, green, red and one reserved byte, so only the first three are
        // compared. Entry 1 starts at 58.
        const int at = 14 + 40 + 4 * i;
        EXPECT_TRUE(b[at] == b[at + 1] && b[at + 1] == b[at + 2]) << "palette entry " << i << " is not grey";
    }
    EXPECT_EQ(le32(b, 10), 14u + 40u + 1024u);
    // Rows are padded to a multiple of 4 bytes, and 164 already is one, so width times height is
    // the exact size of the pixel data.
    EXPECT_GE(uint32_t(b.size()), le32(b, 10) + 164u * 71u);
}

// Reads the pixels through the palette, top row first.
std::vector<std::vector<int>> bmpGreys(const QByteArray& b)
{
    const int w = sle32(b, 18), h = sle32(b, 22), height = std::abs(h);
    // Rounds the row length up to a multiple of 4: 164 stays 164, while 165 would become 168.
    const int stride = (w + 3) & ~3;
    const uint32_t off = le32(b, 10);
    std::vector<std::vector<int>> rows{size_t(height), std::vector<int>(size_t(w))};
    for (int r = 0; r < height; ++r) {
        // A positive height means the bottom row comes first. With 71 rows, picture row 0 is then
        // file row 70.
        const int fileRow = h > 0 ? height - 1 - r : r;
        for (int x = 0; x < w; ++x) {
            const int index = uint8_t(b[int(off) + fileRow * stride + x]);
            // Reads only the blue byte of the palette entry. That stands for the grey level
            // because the palette test demands equal channels.
            rows[size_t(r)][size_t(x)] = uint8_t(b[14 + 40 + 4 * index]);
        }
    }
    return rows;
}

TEST(DcInputSymbol, BlackDrawingOnWhiteInSixteenGreys)
{
    const QByteArray b = readAsset("dcinput.bmp");
    ASSERT_GE(b.size(), 14 + 40);
    ASSERT_EQ(le16(b, 28), 8u) << "not 8 bits per pixel";
    ASSERT_EQ(sle32(b, 18), 164);
    ASSERT_EQ(std::abs(sle32(b, 22)), 71);
    // bmpGreys does not check its reads, so the size and depth asserted here are what keep it
    // inside the array.
    ASSERT_LE(le32(b, 10) + 164u * 71u, uint32_t(b.size())) << "pixel data cut short";
    const auto rows = bmpGreys(b);
    std::set<int> levels;
    int black[3] = {0, 0, 0}; // left, middle and right thirds
    for (const auto& row : rows)
        for (size_t x = 0; x < row.size(); ++x) {
            levels.insert(row[x]);
            // Integer division picks the third: columns 0 to 54 give 0, 55 to 109 give 1 and 110
            // to 163 give 2.
            if (row[x] == 0) ++black[x * 3 / row.size()];
        }
    EXPECT_LE(levels.size(), 16u);
    EXPECT_TRUE(levels.count(255)) << "no white";
    EXPECT_EQ(rows.front().front(), 255) << "top-left corner is not white";
    EXPECT_EQ(rows.back().back(), 255) << "bottom-right corner is not white";
    // GND on the left, the connector in the middle, +5V on the right.
    EXPECT_GT(black[0], 40);
    EXPECT_GT(black[1], 40);
    EXPECT_GT(black[2], 40);
    // Qt reads it as the same picture.
    const QImage img(assetPath("dcinput.bmp"));
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), QSize(164, 71));
    EXPECT_EQ(qGray(img.pixel(0, 0)), 255);
    // A point in the middle of the drawing, which a wrong row order or palette in either reader
    // could change.
    EXPECT_EQ(qGray(img.pixel(82, 35)), rows[35][82]);
}

// ---------------------------------------------------------------------------
// Application icon

TEST(AppIcon, OneSixteenColour32x32ImageWithMask)
{
    const QByteArray b = readAsset("icon.ico");
    // 6 bytes of icon header and one directory entry of 16 make 22; the image's own 40-byte header
    // follows.
    ASSERT_GE(b.size(), 22 + 40);
    EXPECT_EQ(le16(b, 0), 0u);
    EXPECT_EQ(le16(b, 2), 1u) << "not an icon";
    ASSERT_EQ(le16(b, 4), 1u) << "exactly one image";
    EXPECT_EQ(uint8_t(b[6]), 32);
    EXPECT_EQ(uint8_t(b[7]), 32);
    EXPECT_EQ(uint8_t(b[8]), 16);
    EXPECT_EQ(le16(b, 12), 4u);
    // The directory entry's size and position of the image. Together they must end exactly at the
    // end of the file, so nothing trails behind.
    const uint32_t bytes = le32(b, 14), offset = le32(b, 18);
    EXPECT_EQ(offset + bytes, uint32_t(b.size()));
    ASSERT_LE(offset + 40, uint32_t(b.size()));
    const int o = int(offset);
    EXPECT_EQ(le32(b, o), 40u);
    EXPECT_EQ(sle32(b, o + 4), 32);
    EXPECT_EQ(sle32(b, o + 8), 64) << "height must count colour image and mask";
    EXPECT_EQ(le16(b, o + 14), 4u);
    EXPECT_EQ(le32(b, o + 16), 0u);
    // header + 16 colours + 4-bit image + 1-bit mask
    EXPECT_EQ(bytes, 40u + 64u + 32u * 16u + 32u * 4u);
}

TEST(AppIcon, QtReadsItAsTheFileSays)
{
    const QByteArray b = readAsset("icon.ico");
    // The exact size, 766 bytes, makes the fixed offsets below valid for the whole loop.
    ASSERT_EQ(b.size(), 22 + 40 + 64 + 512 + 128);
    const QImage img(assetPath("icon.ico"));
    ASSERT_FALSE(img.isNull()) << "Qt's ico reader rejected the icon";
    ASSERT_EQ(img.size(), QSize(32, 32));
    const int palette = 22 + 40, xorAt = palette + 64, andAt = xorAt + 512;
    int opaque = 0, clear = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const int fileRow = 31 - y; // stored bottom row first
            // The mask has one bit per pixel, leftmost pixel in the highest bit, and a set bit
            // means transparent. Column 10 is bit 0x20 of byte 1 in its row.
            const bool transparent = uint8_t(b[andAt + fileRow * 4 + x / 8]) & (0x80 >> (x % 8));
            const QRgb seen = img.pixel(x, y);
            if (transparent) {
                ++clear;
                EXPECT_EQ(qAlpha(seen), 0) << x << "," << y;
                continue;
            }
            ++opaque;
            // Two pixels share a byte, the left one in the upper half. Column 5 is the lower half
            // of byte 2.
            const uint8_t pair = uint8_t(b[xorAt + fileRow * 16 + x / 2]);
            const int index = x % 2 ? pair & 0x0F : pair >> 4;
            const int e = palette + 4 * index;
            // The palette stores blue first, hence the offsets 2, 1, 0 for red, green and blue.
            EXPECT_EQ(seen, qRgba(uint8_t(b[e + 2]), uint8_t(b[e + 1]), uint8_t(b[e]), 255)) << x << "," << y;
        }
    // A generic icon has a shape: neither a full square nor empty.
    EXPECT_GT(opaque, 300);
    EXPECT_GT(clear, 30);
}

} // namespace
