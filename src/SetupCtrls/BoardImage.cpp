#include "BoardImage.h"

#include "BoardHighlight.h"
#include "kit/graphics/Canvas.h"
#include "kit/controls/Menus.h"

#include <QPainter>

TBoardImage::TBoardImage(TComponent* AOwner) : TCustomPanel(AOwner), FPicture(std::make_unique<TPicture>())
{
    FPicture->OnChange = [this] { UpdateFromPicture(); };
    SetBounds(Left(), Top(), 105, 105);
    // What a screen reader says when the board takes the keyboard, before a
    // circle has it.
    Handle()->setAccessibleName(QStringLiteral("Board photograph"));
    Handle()->setAccessibleDescription(
        QStringLiteral("Tab or the arrow keys move between the highlighted spots; Enter opens one, Escape closes it."));
}

TBoardImage::~TBoardImage()
{
    FPicture->OnChange = nullptr;
}

void TBoardImage::SetStretch(bool v)
{
    if (v == FStretch)
        return;
    FStretch = v;
    UpdateFromPicture();
}

void TBoardImage::SetCenter(bool v)
{
    if (v == FCenter)
        return;
    FCenter = v;
    UpdateFromPicture();
}

void TBoardImage::SetTransparent(bool v)
{
    if (v == FTransparent)
        return;
    FTransparent = v;
    UpdateFromPicture();
}

void TBoardImage::SetScale(bool v)
{
    if (v == FScale)
        return;
    FScale = v;
    UpdateFromPicture();
}

void TBoardImage::SetAutoSize(bool v)
{
    if (v == FAutoSize)
        return;
    FAutoSize = v;
    if (v)
        SetBounds(Left(), Top(), Width(), Height());
}

void TBoardImage::SetFirst(TBoardHighlight* circle)
{
    if (circle == FFirst)
        return;
    if (FFirst)
        RemoveFreeNotification(FFirst);
    FFirst = circle;
    if (FFirst)
        FreeNotification(FFirst);
}

void TBoardImage::SetMenu(TMainMenu* menu)
{
    if (menu == FMenu)
        return;
    if (FMenu)
        RemoveFreeNotification(FMenu);
    FMenu = menu;
    if (FMenu)
        FreeNotification(FMenu);
}

void TBoardImage::Notification(TComponent* component, TOperation operation)
{
    if (operation != opRemove)
        return;
    if (component == FFirst)
        FFirst = nullptr;
    if (component == FMenu)
        FMenu = nullptr;
}

bool TBoardImage::CanAutoSize(int& newWidth, int& newHeight) const
{
    if (Align() == alNone || Align() == alLeft || Align() == alRight)
        newWidth = FPicture->Width();
    if (Align() == alNone || Align() == alTop || Align() == alBottom)
        newHeight = FPicture->Height();
    return true;
}

void TBoardImage::SetBounds(int l, int t, int w, int h)
{
    // An empty picture has no size to give, so the proposed size stands.
    if (FAutoSize && FPicture && FPicture->Width() > 0 && FPicture->Height() > 0)
        CanAutoSize(w, h);
    TCustomPanel::SetBounds(l, t, w, h);
}

void TBoardImage::UpdateFromPicture()
{
    if (FAutoSize && FPicture->Width() > 0 && FPicture->Height() > 0)
        SetBounds(Left(), Top(), FPicture->Width(), FPicture->Height());
    if (TGraphic* g = FPicture->Graphic()) {
        g->SetTransparent(FTransparent);
        // Covering the whole area, the panel need not be erased before painting,
        // which keeps the photograph from flickering.
        const bool covers = FStretch || (g->Width() >= Width() && g->Height() >= Height());
        SetOpaque(!g->Transparent() && covers);
    } else {
        SetOpaque(false);
    }
    FScaledFrom = nullptr;
    if (!FDrawing)
        Invalidate();
}

QRect TBoardImage::PictureRect() const
{
    if (FStretch)
        return QRect(0, 0, Width(), Height());
    const int pw = FPicture->Width();
    const int ph = FPicture->Height();
    if (FCenter)
        return QRect((Width() - pw) / 2, (Height() - ph) / 2, pw, ph);
    return QRect(0, 0, pw, ph);
}

void TBoardImage::CenterOnParent()
{
    if (!FDesignPositionSaved) {
        FDesignLeft = Left();
        FDesignTop = Top();
        FDesignPositionSaved = true;
    }
    if (FCenterOnForm && Parent()) {
        // The parent's outer size: for a window, frame and menu bar included.
        // Integer division truncates toward zero, as the layout expects.
        SetBounds((Parent()->Width() - Width()) / 2, (Parent()->Height() - Height()) / 2, Width(), Height());
    }
}

void TBoardImage::ParentResized()
{
    // Centring here as well as in Paint means the first frame already shows the
    // panel in its place, never at its design position first.
    if (FDesignPositionSaved || (Parent() && Parent()->Handle() && Parent()->Handle()->isVisible()))
        CenterOnParent();
}

const QImage& TBoardImage::DrawnPicture(const QRect& rect)
{
    const TGraphic* graphic = FPicture->Graphic();
    // Kept until the picture changes (UpdateFromPicture forgets it): the
    // source's pixels are needed only to make it.
    if (FScaledFrom != graphic || FScaled.size() != rect.size()) {
        const QImage& source = graphic->Image();
        QImage image = source.convertToFormat(graphic->Transparent() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        if (graphic->Transparent() && !image.isNull()) {
            // Drawn transparently, a picture leaves out the colour of its
            // bottom-left pixel.
            const QRgb key = image.pixel(0, image.height() - 1);
            for (int y = 0; y < image.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x)
                    if (line[x] == key)
                        line[x] = 0;
            }
        }
        if (image.size() != rect.size()) {
            QImage scaled(rect.size(), QImage::Format_ARGB32_Premultiplied);
            scaled.fill(Qt::transparent);
            QPainter painter(&scaled);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(QRect(QPoint(0, 0), rect.size()), image);
            painter.end();
            image = std::move(scaled);
        }
        FScaled = std::move(image);
        FScaledFrom = graphic;
    }
    return FScaled;
}

void TBoardImage::Paint(TCanvas& canvas)
{
    CenterOnParent();
    const bool wasDrawing = FDrawing;
    FDrawing = true;
    struct Restore {
        bool& flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{FDrawing, wasDrawing};
    if (!FPicture->Graphic())
        return;
    const QRect rect = PictureRect();
    const TGraphic* graphic = FPicture->Graphic();
    if (graphic->Transparent())
        canvas.Draw(rect.left(), rect.top(), DrawnPicture(rect));
    else if (FStretch && QSize(graphic->Width(), graphic->Height()) != rect.size())
        // Sampled bilinearly while drawing, only where the paint reaches: no
        // stretched copy of the photograph is kept.
        canvas.StretchDraw(rect, graphic->Image(), true);
    else
        canvas.Draw(rect.left(), rect.top(), graphic->Image());
    // Once on screen the photograph is drawn again only when the window is
    // resized or first painted somewhere else: Qt's backing store serves every
    // expose, and the circles in front paint copies of their own. So a JPEG
    // lets its decoded pixels go (more than a megabyte for the board) and
    // decodes again, a few milliseconds, on the rare paint that needs them.
    graphic->ReleaseDecoded();
}

void TBoardImage::WndProc(TMessage& message)
{
    if (message.Msg == WM_STARTWALK) {
        // The walk opens the first spot pinned, clicking its circle.
        if (!FFirst)
            return;
        FFirst->OpenPopupPinned(TOpenedBy::GuidedWalk);
        // The keyboard goes with the walk, as with the menu.
        if (FFirst && FFirst->TabStop())
            SetFocusedChild(FFirst);
        return;
    }
    TCustomPanel::WndProc(message);
}
