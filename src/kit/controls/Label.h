// A windowless text label that sizes itself to its text.
#pragma once

#include "Control.h"

#include <QFont>

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// With no widget to hold them, caption, font and colours live in these fields, and Paint reads
// them at each repaint.
class TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent* AOwner);
    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& caption);
    const QFont& Font() const { return FFont; }
    void SetFont(const QFont& font);
    TColor FontColor() const { return FFontColor; }
    void SetFontColor(TColor c);
    void SetAlignment(TAlignment a);
    void SetAutoSize(bool v);
    void SetTransparent(bool v);
    void Paint(TCanvas& canvas) override;
    // A control without a role gets no screen-reader interface.
    QAccessible::Role AccessibleRole() const override { return QAccessible::StaticText; }
    // The caption as read aloud: without its accelerator marks.
    QString AccessibleName() const override;

private:
    // Does nothing while FAutoSize is off, so bounds set by hand survive a new caption.
    void AdjustSize();

    QString FCaption;
    QFont FFont;
    TColor FFontColor = clWindowText;
    // Matters where the label is wider than its text.
    TAlignment FAlignment = taLeftJustify;
    bool FAutoSize = true;
    bool FTransparent = false;
};
