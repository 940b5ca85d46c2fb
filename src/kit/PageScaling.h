// A page is laid out at 96 pixels per inch with a font 13 pixels high. At another
// setting the font height follows the ratio of the two settings, and when the
// font's text height then differs from 13, every position and size follows the
// ratio of the new text height to 13.
#pragma once

class TWinControl;

struct PageScale {
    int fontHeight;       // the scaled font height
    int numerator = 1;    // positions and sizes are multiplied by this
    int denominator = 1;  // and divided by this
    int Apply(int v) const { return int((long long)v * numerator / denominator); }
};

// `textHeightOf` says how high the text of a font of the given height is.
template <class TextHeightOf>
PageScale ComputePageScale(int designFontHeight, int designPpi, int screenPpi, TextHeightOf textHeightOf)
{
    PageScale s{designFontHeight};
    if (screenPpi == designPpi)
        return s;
    s.fontHeight = int((long long)designFontHeight * screenPpi / designPpi);
    const int textHeight = textHeightOf(s.fontHeight);
    if (textHeight != 13) {
        s.numerator = textHeight;
        s.denominator = 13;
    }
    return s;
}

// Scales every control below `root` (positions and sizes) by the page scale.
void ScaleControls(TWinControl* root, const PageScale& scale);
