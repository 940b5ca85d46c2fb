// A windowless picture box: shows a picture at its top-left corner, centred or
// stretched; with AutoSize it takes the picture's size.
#pragma once

#include "Control.h"
#include "Picture.h"

class TImage : public TGraphicControl {
public:
    explicit TImage(TComponent* AOwner);
    TPicture& Picture() { return FPicture; }
    void SetAutoSize(bool v);
    void SetStretch(bool v);
    void SetCenter(bool v);
    void Paint(TCanvas& canvas) override;

private:
    void PictureChanged();

    TPicture FPicture;
    bool FAutoSize = false;
    bool FStretch = false;
    bool FCenter = false;
};
