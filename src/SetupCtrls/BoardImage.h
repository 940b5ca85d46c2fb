// The board image panel: shows the board's photograph, holds the highlight
// circles, keeps itself centred on its window and starts the guided walk.
#pragma once

#include "SetupTypes.h"
#include "kit/graphics/Picture.h"
#include "kit/kernel/WinControl.h"

class TBoardHighlight;
class TMainMenu;

class TBoardImage : public TCustomPanel {
public:
    explicit TBoardImage(TComponent* AOwner);
    ~TBoardImage() override;

    TPicture& Picture() { return *FPicture; }
    void SetPicture(const TPicture& picture) { FPicture->Assign(picture); }

    bool Stretch() const { return FStretch; }
    void SetStretch(bool v);
    bool Center() const { return FCenter; }
    void SetCenter(bool v);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool v);
    bool Scale() const { return FScale; }
    void SetScale(bool v);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool v);
    bool CenterOnForm() const { return FCenterOnForm; }
    void SetCenterOnForm(bool v) { FCenterOnForm = v; }

    TBoardHighlight* First() const { return FFirst; }
    void SetFirst(TBoardHighlight* circle);
    TMainMenu* Menu() const { return FMenu; }
    void SetMenu(TMainMenu* menu);

    bool Drawing() const { return FDrawing; }
    bool DesignPositionSaved() const { return FDesignPositionSaved; }
    int DesignLeft() const { return FDesignLeft; }
    int DesignTop() const { return FDesignTop; }

    // Where the picture is drawn, in the panel's client coordinates.
    QRect PictureRect() const;
    // Lets a proposed size follow the picture while AutoSize is on.
    bool CanAutoSize(int& newWidth, int& newHeight) const;
    void SetBounds(int l, int t, int w, int h) override;

    void Paint(TCanvas& canvas) override;
    void ParentResized() override;
    void WndProc(TMessage& message) override;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    void UpdateFromPicture();
    void CenterOnParent();
    // A transparent picture as drawn into rect: scaled to it, its key colour left out.
    const QImage& DrawnPicture(const QRect& rect);

    std::unique_ptr<TPicture> FPicture;
    bool FStretch = false;
    bool FCenter = false;
    bool FTransparent = false;
    bool FDrawing = false;
    bool FScale = true;
    bool FAutoSize = true;
    TMainMenu* FMenu = nullptr;
    bool FCenterOnForm = true;
    bool FDesignPositionSaved = false;
    TBoardHighlight* FFirst = nullptr;
    int FDesignLeft = 0;
    int FDesignTop = 0;
    QImage FScaled; // a transparent picture, prepared once with its key colour left out
    const TGraphic* FScaledFrom = nullptr;
};
