// The started page on a screen of 800 x 600 pixels, run once at the ordinary
// ratio and once with QT_SCALE_FACTOR=2 (a 1600 x 1200 device screen): the same
// places and sizes in pixels, and at ratio 2 the picture in device pixels.
#include "app/PageFixture.h"
#include "TestPlatform.h"
#include "kit/formats/JpegDecoder.h"

#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/RadioPanel.h"
#include "SetupCtrls/ThreeJumper.h"

#include <QFile>
#include <QPixmap>

namespace {

qreal ExpectedRatio()
{
    bool ok = false;
    const qreal r = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok ? r : 1.0;
}

QImage Grab(QWidget* widget) { return widget->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Blocks of ratio x ratio device pixels (one per pixel of `logical`) holding
// more than one colour.
int MixedBlocks(const QImage& device, const QRect& logical, int ratio)
{
    int mixed = 0;
    for (int y = logical.top(); y <= logical.bottom(); ++y)
        for (int x = logical.left(); x <= logical.right(); ++x) {
            const QRgb p = device.pixel(ratio * x, ratio * y);
            bool same = true;
            for (int dy = 0; dy < ratio; ++dy)
                for (int dx = 0; dx < ratio; ++dx)
                    same = same && device.pixel(ratio * x + dx, ratio * y + dy) == p;
            mixed += same ? 0 : 1;
        }
    return mixed;
}

int MaxDifference(const QImage& a, const QImage& b)
{
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return most;
}

class PageAtRatio : public PageFixture {
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        ShowMainForm();
        QApplication::processEvents();
        ratio = form->Handle()->devicePixelRatioF();
    }
    qreal ratio = 1;
};

TEST_F(PageAtRatio, RunsAtTheRatioItWasStartedWith)
{
    EXPECT_EQ(ratio, ExpectedRatio());
    EXPECT_EQ(Screen::Width(), 800);
    EXPECT_EQ(Screen::Height(), 600);
}

TEST_F(PageAtRatio, MainWindowBoardAndCirclesKeepTheirPixelGeometry)
{
    // Maximised on the 800 x 600 screen: the window covers it and its client
    // lies on it (on Windows the borders of a maximised window lie off the
    // screen, elsewhere on it). The board centred on the outer size.
    const QRect screen(0, 0, 800, 600);
    EXPECT_EQ(form->BoundsRect(), OuterOnScreen(form->Handle()));
    EXPECT_EQ(form->BoundsRect().intersected(screen), screen);
    const QRect client = ClientOnScreenInDevicePixels(form->Handle());
    EXPECT_TRUE(QRect(screen.topLeft(), screen.size() * int(ratio)).contains(client))
        << client.x() << "," << client.y() << " " << client.width() << "x" << client.height();
    EXPECT_EQ(form->BoardImage1->BoundsRect(),
              QRect((form->Width() - 600) / 2, (form->Height() - 592) / 2, 600, 592));
    EXPECT_EQ(form->BoardImage1->Handle()->geometry(), form->BoardImage1->BoundsRect());
    EXPECT_EQ(form->PowerHighlight->BoundsRect(), QRect(80, 248, 41, 57));
    EXPECT_EQ(form->BoardHighlight4->BoundsRect(), QRect(120, 120, 81, 89));
    // Each look holds the circle's pixels at the screen's density.
    const QImage& look = form->PowerHighlight->NormalImage();
    EXPECT_EQ(look.size(), QSize(41, 57) * int(ratio));
    EXPECT_EQ(look.devicePixelRatio(), ratio);
}

TEST_F(PageAtRatio, CirclesAndPhotographOnScreenAreDrawnInDevicePixels)
{
    const int r = int(ratio);
    const QImage shown = Grab(form->BoardImage1->Handle());
    ASSERT_EQ(shown.size(), QSize(600, 592) * r);

    // Each circle shows its look unscaled, at its place.
    for (TBoardHighlight* c : {form->PowerHighlight, form->USBHighlight, form->BoardHighlight6}) {
        const QRect device(c->Left() * r, c->Top() * r, c->Width() * r, c->Height() * r);
        // One level of rounding apart at most: the photograph under the look
        // was stretched in the first paint, and in this one again.
        const QImage look = c->NormalImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(look.size(), device.size());
        EXPECT_LE(MaxDifference(shown.copy(device), look), 1) << c->Name().toStdString();
    }

    // The photograph, away from the circles, is the JPEG stretched straight to
    // the device pixels.
    // Decoded as the page decodes it (the Windows build carries no image
    // plugins of Qt's).
    QFile file(QStringLiteral(":/board.jpg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QImage photo = DecodeJpeg(file.readAll());
    ASSERT_FALSE(photo.isNull());
    const QImage stretched =
        photo.scaled(QSize(600, 592) * r, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    const QRect area(250 * r, 300 * r, 150 * r, 150 * r); // chips and traces, no circle
    const auto meanDifference = [&](const QImage& other) {
        long long sum = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb a = shown.pixel(x, y), b = other.pixel(x, y);
                sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
            }
        return double(sum) / (area.width() * area.height());
    };
    EXPECT_LT(meanDifference(stretched), 2.0);
    if (r == 2) {
        // Not the ordinary picture scaled up.
        const QImage viaOrdinary = photo.scaled(600, 592, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                       .scaled(1200, 1184, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                       .convertToFormat(QImage::Format_RGB32);
        EXPECT_GT(meanDifference(viaOrdinary), 4 * meanDifference(stretched));
        const QRect logical(250, 300, 150, 150);
        EXPECT_GT(MixedBlocks(shown, logical, 2), 150 * 150 / 2);
        const QRect power = form->PowerHighlight->BoundsRect();
        EXPECT_GT(MixedBlocks(shown, power, 2), power.width() * power.height() / 2);
    }
}

TEST_F(PageAtRatio, PopupOpensAtItsPixelPlaceWithItsJumperInDevicePixels)
{
    TPopupForm* popup = OpenPinned(form->PowerHighlight);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup->Handle()));
    QApplication::processEvents();
    TBoardImage* board = form->BoardImage1;
    // Where the page puts the power panel, moved with the board, kept on screen.
    const int left = board->Left() - board->DesignLeft() + 265;
    const int top = std::min(board->Top() - board->DesignTop() + 408, 600 - popup->Height());
    EXPECT_EQ(popup->BoundsRect().topLeft(), QPoint(left, top));
    EXPECT_EQ(popup->ClientWidth(), 424);
    EXPECT_EQ(popup->ClientHeight(), 145 + 180 + 51);
    EXPECT_EQ(form->PowerPanel->BoundsRect(), QRect(0, 0, 424, 145));
    EXPECT_EQ(form->BusPowerJumper->BoundsRect(), QRect(48, 32, 18, 43));

    const int r = int(ratio);
    const QImage panel = Grab(form->PowerPanel->Handle());
    ASSERT_EQ(panel.size(), QSize(424, 145) * r);
    const QRect jumper = form->BusPowerJumper->BoundsRect();
    // The shunt's black outline is one pixel wide: r device pixels.
    const int y = (jumper.top() + 30) * r; // over the shunt, between two pins
    EXPECT_EQ(panel.pixel(jumper.left() * r, y), qRgb(0, 0, 0));
    EXPECT_EQ(panel.pixel(jumper.left() * r + r - 1, y), qRgb(0, 0, 0));
    EXPECT_EQ(panel.pixel(jumper.left() * r + r, y), qRgb(128, 0, 0));
    if (r == 2) {
        EXPECT_GT(MixedBlocks(panel, jumper, 2), 8);
    }
}

} // namespace
