// Pictures tell their owner when they change, copy rather than share, and keep a
// JPEG compressed until it is first drawn.
#include "kit/graphics/Picture.h"
#include "kit/graphics/Bitmap.h"
#include "kit/graphics/JPEGImage.h"
#include "support/JpegEncoder.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

QImage Solid(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A real JPEG made here: left half red, right half blue.
QByteArray MakeJpeg(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, x < w / 2 ? qRgb(220, 20, 20) : qRgb(20, 20, 220));
    const QByteArray bytes = EncodeJpeg(image, 95);
    EXPECT_FALSE(bytes.isEmpty());
    return bytes;
}

bool Near(QRgb a, QRgb b, int tolerance = 24)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

TEST(PictureTest, EveryWayOfChangingTheContentNotifies)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString jpegPath = dir.filePath("photo.jpg");
    const QString pngPath = dir.filePath("icon.png");
    {
        QFile f(jpegPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(MakeJpeg(30, 20));
    }
    ASSERT_TRUE(Solid(5, 4, qRgb(1, 2, 3)).save(pngPath));

    TPicture picture;
    int changes = 0;
    picture.OnChange = [&] { ++changes; };
    TPicture other;
    other.SetGraphic(std::make_unique<TBitmap>(Solid(7, 3, qRgb(9, 9, 9))));

    picture.SetGraphic(std::make_unique<TBitmap>(Solid(2, 2, qRgb(0, 0, 0))));
    EXPECT_EQ(changes, 1);
    picture.Assign(other);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(picture.Width(), 7);
    picture.LoadFromFile(jpegPath);
    EXPECT_EQ(changes, 3);
    EXPECT_NE(dynamic_cast<TJPEGImage*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Width(), 30);
    picture.LoadFromFile(pngPath);
    EXPECT_EQ(changes, 4);
    EXPECT_NE(dynamic_cast<TBitmap*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Graphic()->Image().pixel(0, 0), qRgb(1, 2, 3));
    picture.SetGraphic(nullptr);
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(picture.Width(), 0);

    // A file that is missing or not a picture throws and leaves the picture alone.
    picture.SetGraphic(std::make_unique<TBitmap>(Solid(2, 2, qRgb(0, 0, 0))));
    changes = 0;
    EXPECT_THROW(picture.LoadFromFile(dir.filePath("missing.jpg")), std::runtime_error);
    {
        QFile f(dir.filePath("text.bmp"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("just some words");
    }
    EXPECT_THROW(picture.LoadFromFile(dir.filePath("text.bmp")), std::runtime_error);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(picture.Width(), 2);
}

// A bitmap goes straight to the BMP reader, with its pixels intact.
TEST(PictureTest, LoadsBitmapsThroughTheBitmapReader)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage pattern(9, 5, QImage::Format_RGB32);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x)
            pattern.setPixel(x, y, qRgb(x * 20, y * 40, 200 - x * 10));
    const QString bmpPath = dir.filePath("panel.bmp");
    ASSERT_TRUE(pattern.save(bmpPath, "BMP"));
    TPicture picture;
    picture.LoadFromFile(bmpPath);
    ASSERT_NE(dynamic_cast<TBitmap*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Graphic()->Image().convertToFormat(QImage::Format_RGB32), pattern);

    // Only the first bytes of a bitmap: refused, and the picture stays.
    const QString brokenPath = dir.filePath("broken.bmp");
    {
        QFile f(brokenPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("BM\x10\x00\x00\x00 not a bitmap");
    }
    EXPECT_THROW(picture.LoadFromFile(brokenPath), std::runtime_error);
    EXPECT_EQ(picture.Width(), 9);
}

TEST(PictureTest, AssignCopiesSoLaterChangesToTheSourceDoNotShow)
{
    for (bool jpeg : {false, true}) {
        SCOPED_TRACE(jpeg ? "jpeg" : "bitmap");
        TPicture source;
        if (jpeg)
            source.SetGraphic(std::make_unique<TJPEGImage>(MakeJpeg(16, 8)));
        else
            source.SetGraphic(std::make_unique<TBitmap>(Solid(16, 8, qRgb(10, 200, 10))));
        source.Graphic()->SetTransparent(true);
        TPicture copy;
        copy.Assign(source);

        ASSERT_NE(copy.Graphic(), nullptr);
        EXPECT_NE(copy.Graphic(), source.Graphic());
        EXPECT_TRUE(copy.Graphic()->Transparent());
        const QRgb before = copy.Graphic()->Image().pixel(0, 0);

        source.Graphic()->SetTransparent(false);
        source.SetGraphic(std::make_unique<TBitmap>(Solid(3, 3, qRgb(0, 0, 0))));
        EXPECT_EQ(copy.Width(), 16);
        EXPECT_EQ(copy.Height(), 8);
        EXPECT_TRUE(copy.Graphic()->Transparent());
        EXPECT_EQ(copy.Graphic()->Image().pixel(0, 0), before);

        // Assigning an empty picture empties the copy.
        TPicture empty;
        copy.Assign(empty);
        EXPECT_EQ(copy.Graphic(), nullptr);
    }
}

TEST(PictureTest, JpegKnowsItsSizeFromTheHeaderAndDecodesAtFirstUse)
{
    const TJPEGImage jpeg(MakeJpeg(40, 24));
    EXPECT_EQ(jpeg.Width(), 40);
    EXPECT_EQ(jpeg.Height(), 24);
    EXPECT_FALSE(jpeg.Decoded());

    const QImage& image = jpeg.Image();
    EXPECT_TRUE(jpeg.Decoded());
    EXPECT_EQ(image.size(), QSize(40, 24));
    EXPECT_TRUE(Near(image.pixel(3, 12), qRgb(220, 20, 20))) << std::hex << image.pixel(3, 12);
    EXPECT_TRUE(Near(image.pixel(36, 12), qRgb(20, 20, 220))) << std::hex << image.pixel(36, 12);
    EXPECT_EQ(&jpeg.Image(), &image); // decoded once, kept

    // A copy made before the first draw is still compressed.
    const TJPEGImage fresh(MakeJpeg(8, 8));
    auto clone = fresh.Clone();
    EXPECT_FALSE(static_cast<TJPEGImage&>(*clone).Decoded());
    EXPECT_EQ(clone->Image().size(), QSize(8, 8));
}

// A JPEG whose pixels vary everywhere, so that any difference between two
// decodes shows.
QByteArray MakeNoisyJpeg(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            image.setPixel(x, y, qRgb(int(seed >> 24), (x * 7 + y) & 0xFF, int((seed >> 8) & 0xFF)));
        }
    const QByteArray bytes = EncodeJpeg(image, 80);
    EXPECT_FALSE(bytes.isEmpty());
    return bytes;
}

TEST(PictureTest, ReleasedJpegDecodesAgainToTheSameBits)
{
    const TJPEGImage jpeg(MakeNoisyJpeg(97, 61));
    const QImage first = jpeg.Image(); // a copy that outlives the release
    jpeg.ReleaseDecoded();
    EXPECT_FALSE(jpeg.Decoded());
    EXPECT_EQ(first.size(), QSize(97, 61)); // a copy taken before keeps its pixels
    const QImage& again = jpeg.Image();
    EXPECT_TRUE(jpeg.Decoded());
    ASSERT_EQ(again.format(), QImage::Format_RGB32);
    ASSERT_EQ(again.size(), first.size());
    for (int y = 0; y < again.height(); ++y)
        ASSERT_EQ(0, memcmp(again.constScanLine(y), first.constScanLine(y), std::size_t(again.width()) * 4)) << y;

    // Bitmaps have no compact form to come back from: they keep their pixels.
    const TBitmap bitmap(Solid(3, 3, qRgb(4, 5, 6)));
    bitmap.ReleaseDecoded();
    EXPECT_EQ(bitmap.Image().pixel(2, 2), qRgb(4, 5, 6));
}

bool SameBits(const QImage& a, const QImage& b)
{
    if (a.format() != b.format() || a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        if (memcmp(a.constScanLine(y), b.constScanLine(y), std::size_t(a.width()) * 4) != 0)
            return false;
    return true;
}

// A JPEG whose first component names quantisation table 3, which it never
// defines: the header reads, and the decoding itself fails.
QByteArray JpegFailingToDecode()
{
    QByteArray data = MakeNoisyJpeg(16, 16);
    const int sof = int(data.indexOf(QByteArray("\xFF\xC0", 2)));
    EXPECT_GT(sof, 0);
    data[sof + 2 + 2 + 1 + 2 + 2 + 1 + 2] = 3; // length, precision, height, width, count, id, sampling
    return data;
}

TEST(PictureTest, JpegDecodedAheadGivesWhatDecodingOnTheSpotGives)
{
    const QByteArray data = MakeNoisyJpeg(301, 173);
    const QImage onTheSpot = TJPEGImage(data).Image();

    const TJPEGImage jpeg(data);
    jpeg.DecodeAhead();
    jpeg.DecodeAhead(); // a second call while on its way begins no second decoding
    auto copy = jpeg.Clone(); // made while the decoding may still run: shares it
    EXPECT_TRUE(SameBits(jpeg.Image(), onTheSpot));
    EXPECT_TRUE(jpeg.Decoded());
    EXPECT_TRUE(SameBits(copy->Image(), onTheSpot));

    // Let go while on its way, or with nobody ever asking: no harm, and the
    // next draw decodes again.
    jpeg.ReleaseDecoded();
    jpeg.DecodeAhead();
    jpeg.ReleaseDecoded();
    EXPECT_FALSE(jpeg.Decoded());
    EXPECT_TRUE(SameBits(jpeg.Image(), onTheSpot));
    {
        const TJPEGImage unasked(data);
        unasked.DecodeAhead();
    }

    // Loaded from a file, it is the same picture.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("noisy.jpg"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
    f.close();
    TPicture picture;
    picture.LoadFromFile(path);
    EXPECT_TRUE(SameBits(picture.Graphic()->Image(), onTheSpot));
}

TEST(PictureTest, JpegFailingToDecodeAheadThrowsWhereItIsDrawn)
{
    const QByteArray bad = JpegFailingToDecode();
    const TJPEGImage onTheSpot(bad); // the header alone is fine
    EXPECT_THROW((void)onTheSpot.Image(), std::runtime_error);

    const TJPEGImage ahead(bad);
    ahead.DecodeAhead();
    EXPECT_THROW((void)ahead.Image(), std::runtime_error);
    EXPECT_THROW((void)ahead.Image(), std::runtime_error); // again, not a stale result
    EXPECT_FALSE(ahead.Decoded());
}

// The decoded pixels are the one large block the program lets go while it
// runs: letting them go must give the memory back to the system, even after
// the allocator has seen a large block freed (glibc then raises the size above
// which it asks the system for pages of their own, and keeps smaller blocks).
#if defined(__linux__)
long ResidentKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

TEST(PictureTest, ReleasedJpegGivesItsMemoryBack)
{
    {
        // A large block freed: what the paint's off-screen image does.
        std::vector<char> block(24u << 20, 1);
        ASSERT_EQ(block[block.size() / 2], 1);
    }
    const QByteArray data = MakeJpeg(2000, 1500); // 11.4 MiB decoded
    const TJPEGImage jpeg(data);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(jpeg.Image().size(), QSize(2000, 1500));
        const long decoded = ResidentKiB();
        ASSERT_GT(decoded, 0);
        jpeg.ReleaseDecoded();
        EXPECT_GT(decoded - ResidentKiB(), 10000); // the pixels' pages left the process
    }
}
#endif

TEST(PictureTest, BadJpegDataThrowsInsteadOfCrashing)
{
    const QByteArray good = MakeJpeg(32, 32);
    struct Case {
        const char* name;
        QByteArray data;
    } cases[] = {
        {"empty", QByteArray()},
        {"not a jpeg", QByteArray("GIF89a and then some")},
        {"start marker only", QByteArray("\xFF\xD8", 2)},
        {"start marker then garbage", QByteArray("\xFF\xD8") + QByteArray(200, 'x')},
        {"header cut short", good.left(40)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_THROW(
            {
                const TJPEGImage jpeg(k.data);
                (void)jpeg.Image();
            },
            std::runtime_error);
    }

    // Scan data cut off: never a crash; whatever is decoded has the header's size.
    for (int keep : {good.size() / 2, good.size() - 10}) {
        SCOPED_TRACE(keep);
        try {
            const TJPEGImage jpeg(good.left(keep));
            EXPECT_EQ(jpeg.Image().size(), QSize(32, 32));
        } catch (const std::runtime_error&) {
        }
    }
}

} // namespace
