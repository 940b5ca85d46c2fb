// The board image panel: centring on its window, drawing its picture, its
// setters and the start of the guided walk.
#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/PopupForm.h"
#include "kit/kernel/Form.h"
#include "kit/graphics/Picture.h"
#include "kit/graphics/Bitmap.h"
#include "kit/graphics/JPEGImage.h"
#include "support/JpegEncoder.h"
#include "kit/platform/Screen.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// QColor::rgb() gives alpha 255, and so does QImage::pixel() on an RGB32 image, so a panel colour
// and a painted pixel compare equal exactly when their three channels do.
QRgb Rgb(TColor c) { return ToQColor(c).rgb(); }

QImage Plain(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    // A QImage made from a size has uninitialised pixels, so the fill must come before any use.
    image.fill(colour);
    return image;
}

// The TPicture dies when this returns, which works because SetPicture copies it. On a board with
// AutoSize on, the call also resizes the panel to the picture, so tests that need a fixed panel
// switch AutoSize off first.
void GivePicture(TBoardImage& board, const QImage& image)
{
    TPicture picture;
    picture.SetGraphic(std::make_unique<TBitmap>(image));
    board.SetPicture(picture);
}

// Counts repaint requests and remembers where its widget stood at each paint.
class WatchedBoard : public TBoardImage {
public:
    using TBoardImage::TBoardImage;
    // Counts from construction on, setup calls included, so a test sets it to zero just before the
    // step it measures.
    int invalidations = 0;
    std::vector<QPoint> widgetPosAtPaint;
    void Invalidate() override
    {
        ++invalidations;
        TBoardImage::Invalidate();
    }
    void Paint(TCanvas& canvas) override
    {
        // Noted before the inherited Paint runs, so a move made during painting cannot pass for
        // the place where the frame began. The position is relative to the parent widget.
        widgetPosAtPaint.push_back(Handle()->pos());
        TBoardImage::Paint(canvas);
    }
};

// A parent size and the place expected for a 600 x 592 panel: half the difference on each axis.
// For 853 x 698 that is 253 / 2 = 126 and 106 / 2 = 53; for a parent 400 high, -192 / 2 = -96.
struct CentringCase {
    int parentW, parentH;
    int left, top;
};

// 853 x 698 is the board page's window; 499 - 600 = -101 must give -50, the
// quotient truncated toward zero.
TEST(BoardImage, FirstPaintCentresOnTheParentAndKeepsTheDesignPosition)
{
    for (const CentringCase& c : {CentringCase{853, 698, 126, 53}, CentringCase{499, 691, -50, 49},
                                  CentringCase{500, 400, -50, -96}}) {
        TForm form(nullptr);
        form.SetBounds(0, 0, c.parentW, c.parentH);
        auto* board = new TBoardImage(&form);
        board->SetParent(&form);
        board->SetAutoSize(false);
        board->SetBounds(158, 2, 600, 592);
        EXPECT_FALSE(board->DesignPositionSaved());

        // Painting to an image is enough to trigger the centring; the form is never shown. Up to
        // here the design position is unsaved, and this paint records 158, 2 before the panel
        // moves.
        board->PaintToImage();
        EXPECT_EQ(board->Left(), c.left) << c.parentW;
        EXPECT_EQ(board->Top(), c.top) << c.parentH;
        EXPECT_TRUE(board->DesignPositionSaved());
        EXPECT_EQ(board->DesignLeft(), 158);
        EXPECT_EQ(board->DesignTop(), 2);

        // Later paints centre again but never take a new design position.
        form.SetBounds(0, 0, c.parentW + 100, c.parentH);
        board->PaintToImage();
        // The parent is 100 wider, so the left edge moves by 50: 353 / 2 = 176, -1 / 2 = 0 and 0 /
        // 2 = 0. The middle case holds only because -1 / 2 truncates to 0; rounding down would
        // give -1.
        EXPECT_EQ(board->Left(), c.left + 50);
        EXPECT_EQ(board->DesignLeft(), 158);
    }
}

TEST(BoardImage, CenterOnFormOffKeepsThePlace)
{
    TCustomPanel parent(nullptr);
    parent.SetBounds(0, 0, 853, 698);
    auto* board = new TBoardImage(&parent);
    board->SetParent(&parent);
    board->SetAutoSize(false);
    board->SetBounds(158, 2, 600, 592);
    board->SetCenterOnForm(false);
    board->PaintToImage();
    // With centring on, this parent would put the panel at 126, 53, as in the first case of the
    // test above.
    EXPECT_EQ(board->BoundsRect(), QRect(158, 2, 600, 592));
    EXPECT_EQ(board->DesignLeft(), 158);
}

// The page's window opens maximised: the panel must already stand centred for
// the new size when its widget is first painted on screen.
TEST(BoardImage, FirstFrameOnScreenShowsThePanelCentred)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 853, 698);
    auto* board = new WatchedBoard(&form);
    board->SetParent(&form);
    board->SetAutoSize(false);
    board->SetBounds(158, 2, 300, 200);
    GivePicture(*board, Plain(300, 200, qRgb(10, 120, 30)));
    // Set before Show, so the form goes straight to its maximised size and the first paint already
    // has to reckon with it.
    form.SetWindowState(wsMaximized);
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Handle()));
    QTest::qWait(20);

    ASSERT_FALSE(board->widgetPosAtPaint.empty());
    // Worked from the size the form really got, since the maximised size depends on the screen the
    // test runs on.
    const QPoint centred((form.Width() - 300) / 2, (form.Height() - 200) / 2);
    // If the size stayed at 853, the check below could pass without the panel ever having followed
    // a resize.
    EXPECT_NE(form.Width(), 853) << "the window did not change size on maximising";
    // The first recorded paint is the one that counts: a panel that jumped into place in a second
    // frame would end up right but fail here.
    EXPECT_EQ(board->widgetPosAtPaint.front(), centred);
    EXPECT_EQ(QPoint(board->Left(), board->Top()), centred);
    EXPECT_EQ(board->DesignLeft(), 158);
    EXPECT_EQ(board->DesignTop(), 2);
    form.Hide();
}

// A two-colour picture, left half red and right half blue, stretched to a
// panel larger and to one smaller than itself.
TEST(BoardImage, StretchFillsThePanelWithThePicture)
{
    struct Case {
        int picW, picH, panelW, panelH;
    };
    // The first case enlarges 25 times across and 30 times down, the second shrinks to a quarter
    // and to three tenths, so the proportions change in both.
    for (const Case& c : {Case{4, 2, 100, 60}, Case{200, 100, 50, 30}}) {
        QImage picture(c.picW, c.picH, QImage::Format_RGB32);
        for (int x = 0; x < c.picW; ++x)
            for (int y = 0; y < c.picH; ++y)
                picture.setPixel(x, y, x < c.picW / 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
        TBoardImage board(nullptr);
        board.SetAutoSize(false);
        board.SetBounds(0, 0, c.panelW, c.panelH);
        GivePicture(board, picture);
        board.SetStretch(true);
        EXPECT_EQ(board.PictureRect(), QRect(0, 0, c.panelW, c.panelH));
        EXPECT_TRUE(board.Opaque());

        const QImage image = board.PaintToImage();
        ASSERT_EQ(image.size(), QSize(c.panelW, c.panelH));
        for (int y = 0; y < c.panelH; ++y) {
            for (int x = 0; x < c.panelW; ++x) {
                // Only the outer fifths must be pure, because smooth scaling may blend red and
                // blue around the seam. At 100 wide these are columns 0 to 19 and 80 to 99; each
                // of the four picture pixels covers 25 columns, which keeps the blend well inside.
                // The middle only has to differ from the panel colour.
                if (x < c.panelW / 5)
                    ASSERT_EQ(image.pixel(x, y), qRgb(255, 0, 0)) << x << "," << y << " of " << c.panelW;
                else if (x >= c.panelW - c.panelW / 5)
                    ASSERT_EQ(image.pixel(x, y), qRgb(0, 0, 255)) << x << "," << y << " of " << c.panelW;
                else
                    ASSERT_NE(image.pixel(x, y), Rgb(clBtnFace)) << x << "," << y;
            }
        }
    }
}

// The photograph lets its decoded pixels go once drawn and decodes them again
// for the next paint that needs them: every paint shows the same bits as a
// board whose picture is never let go.
TEST(BoardImage, PhotographLetGoAfterAPaintDrawsTheSameBitsAgain)
{
    QImage source(120, 90, QImage::Format_RGB32);
    // The channels change at different rates from pixel to pixel, so a shifted, stale or
    // differently scaled picture would not match by chance.
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            source.setPixel(x, y, qRgb((x * 37 + y * 11) & 0xFF, (x * y) & 0xFF, (y * 53) & 0xFF));
    const QByteArray bytes = EncodeJpeg(source, 85);
    ASSERT_FALSE(bytes.isEmpty());

    TBoardImage board(nullptr);
    board.SetAutoSize(false);
    board.SetStretch(true);
    TPicture photo;
    photo.SetGraphic(std::make_unique<TJPEGImage>(bytes));
    board.SetPicture(photo);
    // SetPicture copies, so the board's own graphic has to be watched; the one inside photo says
    // nothing about what painting lets go.
    auto* jpeg = dynamic_cast<TJPEGImage*>(board.Picture().Graphic());
    ASSERT_NE(jpeg, nullptr);
    // What the decoded pixels look like, held by a board that never lets go.
    TBoardImage kept(nullptr);
    kept.SetAutoSize(false);
    kept.SetStretch(true);
    // Taken from the same JPEG bytes and not from source, because the encoding is lossy and the
    // source pixels would differ from any decoded ones.
    GivePicture(kept, TJPEGImage(bytes).Image());

    // The repeated size paints again with nothing changed, 77 x 131 alters the proportions, and
    // 120 x 90 is the picture's own size.
    for (const QSize size : {QSize(200, 150), QSize(200, 150), QSize(77, 131), QSize(120, 90)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        board.SetBounds(0, 0, size.width(), size.height());
        kept.SetBounds(0, 0, size.width(), size.height());
        const QImage painted = board.PaintToImage();
        // Checked after every paint, so each later round starts with no decoded pixels in the
        // graphic.
        EXPECT_FALSE(jpeg->Decoded());
        EXPECT_EQ(painted, kept.PaintToImage());
    }
}

TEST(BoardImage, SmallPictureSitsTopLeftOnButtonFace)
{
    TBoardImage board(nullptr);
    board.SetAutoSize(false);
    board.SetBounds(0, 0, 100, 60);
    GivePicture(board, Plain(20, 10, qRgb(0, 200, 0)));
    EXPECT_FALSE(board.Opaque());

    const QImage image = board.PaintToImage();
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 200, 0));
    // The last pixel of the 20 x 10 picture; the next two checks take the first column and the
    // first row beyond it.
    EXPECT_EQ(image.pixel(19, 9), qRgb(0, 200, 0));
    EXPECT_EQ(image.pixel(20, 0), Rgb(clBtnFace));
    EXPECT_EQ(image.pixel(0, 10), Rgb(clBtnFace));
    EXPECT_EQ(image.pixel(99, 59), Rgb(clBtnFace));
}

// A picture that covers the panel makes it opaque, unless it is transparent.
TEST(BoardImage, OpacityFollowsCoverage)
{
    TBoardImage board(nullptr);
    board.SetAutoSize(false);
    board.SetBounds(0, 0, 100, 60);
    EXPECT_FALSE(board.Opaque());
    GivePicture(board, Plain(100, 60, qRgb(1, 2, 3)));
    EXPECT_TRUE(board.Opaque());
    board.SetTransparent(true);
    EXPECT_FALSE(board.Opaque());
    board.SetTransparent(false);
    EXPECT_TRUE(board.Opaque());
    // One column wider than the picture is enough: column 100 stays uncovered, so the panel must
    // paint its own background there.
    board.SetBounds(0, 0, 101, 60);
    GivePicture(board, Plain(100, 60, qRgb(1, 2, 3)));
    EXPECT_FALSE(board.Opaque());
    board.SetStretch(true);
    EXPECT_TRUE(board.Opaque());
    // Stretch is still on here, so it is the lack of a picture that ends the opacity.
    board.SetPicture(TPicture());
    EXPECT_FALSE(board.Opaque());
}

// Drawn transparently, the picture leaves out its transparent colour, the
// colour of its bottom-left pixel, and the panel shows through.
TEST(BoardImage, TransparentPictureLetsThePanelShowThrough)
{
    const QRgb key = qRgb(0, 255, 0);
    QImage picture = Plain(40, 20, key);
    // The red block fills only the top left quarter, so the bottom-left pixel, at 0, 19, keeps the
    // key colour and decides what is left out.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            picture.setPixel(x, y, qRgb(200, 0, 0));
    for (bool stretch : {false, true}) {
        TBoardImage board(nullptr);
        board.SetAutoSize(false);
        board.SetBounds(0, 0, 80, 40);
        GivePicture(board, picture);
        board.SetStretch(stretch);
        // The 80 x 40 panel is exactly twice the picture, so picture point 30, 15 is looked up at
        // 60, 30 when stretched.
        const int scale = stretch ? 2 : 1;

        QImage image = board.PaintToImage();
        EXPECT_EQ(image.pixel(30 * scale, 15 * scale), key) << stretch;

        board.SetTransparent(true);
        image = board.PaintToImage();
        EXPECT_EQ(image.pixel(2, 2), qRgb(200, 0, 0)) << stretch;
        EXPECT_EQ(image.pixel(30 * scale, 15 * scale), Rgb(clBtnFace)) << stretch;
        // A point below the red block near the left edge: the key colour is left out there as well
        // as to the right of the block.
        EXPECT_EQ(image.pixel(2 * scale, 17 * scale), Rgb(clBtnFace)) << stretch;

        board.SetTransparent(false);
        image = board.PaintToImage();
        // The key colour comes back, so painting transparently has not altered the stored picture.
        EXPECT_EQ(image.pixel(30 * scale, 15 * scale), key) << stretch;
    }
}

TEST(BoardImage, CenterPlacesTheUnscaledPictureInTheMiddle)
{
    TBoardImage board(nullptr);
    board.SetAutoSize(false);
    board.SetBounds(0, 0, 105, 105);
    GivePicture(board, Plain(100, 50, qRgb(200, 0, 200)));
    board.SetCenter(true);
    // The spare space is halved and truncated: (105 - 100) / 2 = 2 and (105 - 50) / 2 = 27. The
    // picture therefore covers columns 2 to 101 and rows 27 to 76, and the pixel checks below
    // stand on either side of those edges.
    EXPECT_EQ(board.PictureRect(), QRect(2, 27, 100, 50));

    const QImage image = board.PaintToImage();
    EXPECT_EQ(image.pixel(1, 40), Rgb(clBtnFace));
    EXPECT_EQ(image.pixel(2, 40), qRgb(200, 0, 200));
    EXPECT_EQ(image.pixel(101, 40), qRgb(200, 0, 200));
    EXPECT_EQ(image.pixel(102, 40), Rgb(clBtnFace));
    EXPECT_EQ(image.pixel(50, 26), Rgb(clBtnFace));
    EXPECT_EQ(image.pixel(50, 27), qRgb(200, 0, 200));

    // A picture larger than the panel: the negative offset truncates toward zero.
    GivePicture(board, Plain(110, 108, qRgb(200, 0, 200)));
    // (105 - 110) / 2 is -2.5 and gives -2; (105 - 108) / 2 is -1.5 and gives -1. Rounding down
    // would give -3 and -2.
    EXPECT_EQ(board.PictureRect(), QRect(-2, -1, 110, 108));
}

TEST(BoardImage, UnchangedSettersDoNothingAndChangedOnesRepaint)
{
    struct Setter {
        const char* name;
        std::function<void(TBoardImage&, bool)> set;
        // The value a new board already has. Setting it again must change nothing, and setting its
        // opposite must ask for a repaint. Scale is the one that starts true.
        bool initial;
    };
    const Setter setters[] = {
        {"Stretch", [](TBoardImage& b, bool v) { b.SetStretch(v); }, false},
        {"Center", [](TBoardImage& b, bool v) { b.SetCenter(v); }, false},
        {"Transparent", [](TBoardImage& b, bool v) { b.SetTransparent(v); }, false},
        {"Scale", [](TBoardImage& b, bool v) { b.SetScale(v); }, true},
    };
    for (const Setter& s : setters) {
        WatchedBoard board(nullptr);
        board.SetAutoSize(false);
        board.SetBounds(0, 0, 100, 60);
        GivePicture(board, Plain(40, 30, qRgb(9, 9, 9)));
        const QRect bounds = board.BoundsRect();
        const bool opaque = board.Opaque();

        // Clears the requests made while the board was being set up.
        board.invalidations = 0;
        s.set(board, s.initial);
        EXPECT_EQ(board.invalidations, 0) << s.name;
        EXPECT_EQ(board.BoundsRect(), bounds) << s.name;
        EXPECT_EQ(board.Opaque(), opaque) << s.name;

        s.set(board, !s.initial);
        // At least one, because a setter may ask for more than one repaint without harm.
        EXPECT_GE(board.invalidations, 1) << s.name;
    }
}

TEST(BoardImage, ChangedStretchRepaintsWithTheNewDrawing)
{
    TForm form(nullptr);
    form.SetBounds(100, 100, 200, 150);
    auto* board = new WatchedBoard(&form);
    board->SetParent(&form);
    // Keeps the board at 0, 0; centred in the 200 x 150 form it would move when painted.
    board->SetCenterOnForm(false);
    board->SetAutoSize(false);
    board->SetBounds(0, 0, 100, 60);
    GivePicture(*board, Plain(20, 10, qRgb(0, 200, 0)));
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Handle()));
    QTest::qWait(10);

    // Taken after the form has settled, so paints from showing it are not counted as caused by the
    // setters.
    const std::size_t paints = board->widgetPosAtPaint.size();
    board->SetStretch(false); // unchanged
    // Repaints are delivered through the event loop, so it has to run before the count can show
    // whether one was asked for.
    QTest::qWait(10);
    EXPECT_EQ(board->widgetPosAtPaint.size(), paints);
    board->SetStretch(true);
    QTest::qWait(10);
    EXPECT_GT(board->widgetPosAtPaint.size(), paints);
    // The far corner lies outside the unscaled 20 x 10 picture, so it is green only if the new
    // paint really stretched it.
    EXPECT_EQ(board->Handle()->grab().toImage().pixel(99, 59), qRgb(0, 200, 0));
    form.Hide();
}

TEST(BoardImage, AutoSizeTakesThePictureSize)
{
    TBoardImage sized(nullptr);
    EXPECT_TRUE(sized.AutoSize());
    EXPECT_EQ(sized.Width(), 105);
    EXPECT_EQ(sized.Height(), 105);
    sized.SetBounds(7, 9, 105, 105);
    GivePicture(sized, Plain(588, 580, qRgb(1, 1, 1)));
    // Only the size follows the picture; the top left corner stays at 7, 9.
    EXPECT_EQ(sized.BoundsRect(), QRect(7, 9, 588, 580));

    TBoardImage fixed(nullptr);
    fixed.SetAutoSize(false);
    fixed.SetBounds(7, 9, 600, 592);
    GivePicture(fixed, Plain(588, 580, qRgb(1, 1, 1)));
    EXPECT_EQ(fixed.BoundsRect(), QRect(7, 9, 600, 592));
}

TEST(BoardImage, PictureIsCopiedNotTakenOver)
{
    TBoardImage board(nullptr);
    TPicture mine;
    mine.SetGraphic(std::make_unique<TBitmap>(Plain(30, 20, qRgb(1, 2, 3))));
    board.SetPicture(mine);
    // Gives the caller's picture another graphic after the hand-over; the board must still report
    // the 30 x 20 one.
    mine.SetGraphic(std::make_unique<TBitmap>(Plain(8, 8, qRgb(4, 5, 6))));
    ASSERT_NE(board.Picture().Graphic(), nullptr);
    EXPECT_NE(board.Picture().Graphic(), mine.Graphic());
    EXPECT_EQ(board.Picture().Width(), 30);
    EXPECT_EQ(board.BoundsRect().size(), QSize(30, 20));
}

// A board with two circles on a form that is never shown. The walk is started by performing
// WM_STARTWALK on the board directly, so its result can be checked as soon as the call returns.
class BoardImageWalk : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(300, 300, 420, 340);
        board = new TBoardImage(form.get());
        board->SetParent(form.get());
        board->SetAutoSize(false);
        board->SetCenterOnForm(false);
        board->SetBounds(0, 0, 400, 300);
        GivePicture(*board, Plain(400, 300, qRgb(90, 90, 90)));
        first = new TBoardHighlight(form.get());
        first->SetParent(board);
        first->SetBounds(40, 40, 65, 65);
        first->SetTitle(QStringLiteral("&Power"));
        other = new TBoardHighlight(form.get());
        other->SetParent(board);
        other->SetBounds(200, 40, 65, 65);
        other->SetTitle(QStringLiteral("Range"));
        // The first paint lets both circles build their looks from the photograph, so the walk
        // starts with prepared circles.
        board->PaintToImage();
        // The pointer is far from every window.
        Screen::SetCursorPos(QPoint(5000, 5000));
    }
    void TearDown() override
    {
        // The pointer position belongs to Screen and not to the fixture, so it would carry over
        // into later tests if it were not cleared here.
        Screen::SetCursorPos(std::nullopt);
        // Goes before the event loop runs, so that events left over from the windows are dealt
        // with inside this test.
        form.reset();
        QCoreApplication::processEvents();
    }

    std::unique_ptr<TForm> form;
    // These three are plain pointers into what hangs on the form; they must not be used once the
    // form has been reset.
    TBoardImage* board = nullptr;
    TBoardHighlight* first = nullptr;
    TBoardHighlight* other = nullptr;
};

TEST_F(BoardImageWalk, WithoutFirstTheMessageDoesNothing)
{
    // No first circle has been set, so the message has nowhere to start, and neither circle is
    // entered or given a popup.
    EXPECT_EQ(board->Perform(WM_STARTWALK, 0, 0), 0);
    EXPECT_FALSE(first->Entered());
    EXPECT_FALSE(other->Entered());
    EXPECT_EQ(first->Popup(), nullptr);
    EXPECT_EQ(other->Popup(), nullptr);
}

TEST_F(BoardImageWalk, FirstCirclePopupEndsOpenAndPinned)
{
    board->SetFirst(first);
    EXPECT_EQ(board->Perform(WM_STARTWALK, 0, 0), 0);
    ASSERT_NE(first->Popup(), nullptr);
    EXPECT_TRUE(first->Popup()->Visible());
    EXPECT_TRUE(first->Pinned());
    EXPECT_TRUE(first->Entered());
    // A pinned popup must outlast the pointer being elsewhere, which it is here: SetUp put it at
    // 5000, 5000.
    EXPECT_FALSE(first->Popup()->CloseOnLeave());
    EXPECT_EQ(other->Popup(), nullptr);
    EXPECT_FALSE(other->Entered());
    // Lets queued events run, since one of them could still close the popup after the call has
    // returned.
    QCoreApplication::processEvents();
    EXPECT_TRUE(first->Popup()->Visible());
}

TEST_F(BoardImageWalk, FirstForgottenWhenItsCircleGoes)
{
    board->SetFirst(first);
    // Deleted while the board still refers to it, so the board has to drop its pointer or the
    // message below would reach a dead circle.
    delete first;
    EXPECT_EQ(board->First(), nullptr);
    EXPECT_EQ(board->Perform(WM_STARTWALK, 0, 0), 0);
    // The board does not fall back on the remaining circle when its first one is gone.
    EXPECT_EQ(other->Popup(), nullptr);
}

} // namespace
