// The page scaling rule, in one place. A page is laid out at 96 pixels per inch
// with its main window's font 11 pixels high, which gives 13 pixels of text
// height. At another setting the font height follows the ratio of the two
// settings, and when the font's text height then differs from 13, every
// position and size follows the ratio of the new text height to 13.
#pragma once

class QFont;
class TWinControl;

// What a page was laid out with.
struct PageDesign {
    int fontHeight;    // the main window's font, in pixels
    int pixelsPerInch; // the setting the page was drawn at
    int textHeight;    // what that font measured there
};
inline constexpr PageDesign DesignedPage{11, 96, 13};

struct PageScale {
    int fontHeight;       // the scaled font height
    int numerator = 1;    // positions and sizes are multiplied by this
    int denominator = 1;  // and divided by this
    int Apply(int v) const { return int((long long)v * numerator / denominator); }
};

// `textHeightOf` says how high the text of a font of the given height is.
template <class TextHeightOf>
PageScale ComputePageScale(const PageDesign& design, int screenPpi, TextHeightOf textHeightOf)
{
    PageScale s{design.fontHeight};
    if (screenPpi == design.pixelsPerInch)
        return s;
    s.fontHeight = int((long long)design.fontHeight * screenPpi / design.pixelsPerInch);
    const int textHeight = textHeightOf(s.fontHeight);
    if (textHeight != design.textHeight) {
        s.numerator = textHeight;
        s.denominator = design.textHeight;
    }
    return s;
}

// Scales every control below `root` (positions and sizes) by the page scale.
void ScaleControls(TWinControl* root, const PageScale& scale);

// The rule for a page on the primary screen, with `font` as the page's font
// (PageFont()): the scale, whose fontHeight is the font height to use there.
PageScale PageScaleForScreen(const PageDesign& design, const QFont& font);
