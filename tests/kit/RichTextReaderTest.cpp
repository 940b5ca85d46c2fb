/*
 * Feeds RTF byte strings to LoadRichText and checks the QTextDocument it fills. One group of tests
 * loads a realistic help text and compares its plain text and, through ExpectLook, the format of
 * chosen phrases. Others use tiny inputs that isolate one rule each: group scoping, font choice,
 * escapes, numeric limits. The last group feeds broken, huge or random input and asks for bounded
 * time and readable output. Every load gets a fresh document, so the tests share no state and can
 * run in any order.
 */
#include "kit/formats/RichTextReader.h"

#include <QColor>
#include <QElapsedTimer>
#include <QFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <vector>

namespace {

// The help window's text for the KX-3310 page (company Quellon, not a series, several
// ports, no installed-cards event), assembled piece by piece as the guide builds it.
QByteArray BoardHelpText()
{
    // The braces must balance across all the pieces: the bold group opened at the end of the first
    // append is closed after "Settings Program", several appends later. The line ends between
    // pieces are not text in RTF; paragraphs come from \par alone.
    QByteArray t;
    // The colour table has no empty first entry, so \cf0 selects a real colour, red 64 green 64
    // blue 64, and indexes 1 to 3 are the yellow, blue and red used below. Sizes are in
    // half-points: \fs32 gives 16 points and the later \fs24 gives 12.
    t += R"({\rtf1\ansi\ansicpg1252\deff0\deflang1033{\fonttbl{\f0\fswiss\fprq2\fcharset0 Verdana;}})"
         R"({\colortbl\red64\green64\blue64;\red255\green255\blue64;\red64\green64\blue255;\red255\green64\blue64;})"
         R"(\viewkind4\uc1\pard\f0\fs32\cf0)" "\r\n" R"({\b )";
    t += "Quellon";
    t += " ";
    t += "KX-3310";
    t += R"( Settings Program}\par\par\fs24)" "\r\n";
    t += R"(This program will help you configure the option jumpers and settings associated with this product. You should have the product in-hand when first using this program.\par\par)" "\r\n";
    t += R"({\cf1\fs24\b Yellow circles} provide information on configuring jumpers and switches.\par\par)" "\r\n";
    t += R"({\cf2\fs24\b Blue circles} are informational only. They provide information on standard and optional features of the product family.\par\par)" "\r\n";
    // No line end follows this piece, and its trailing space is text, so the next piece continues
    // the same paragraph as "installed. Repeat the".
    t += R"({\cf3\fs24\b Red circles} handle calibration and types of configuration that require actually controlling the hardware device. Run this settings program again once the card is installed. )";
    t += R"(Repeat the {\cf1 setup circles} (using the same settings) to configure this program, then perform the {\cf3 calibration circles}.\par\par)" "\r\n";
    t += R"(Mouse over the highlight circles to see configuration or information popups for {\cf1 setup}, {\cf2 features}, and {\cf3 calibration}. Click a highlight circle to make its popup remain on-screen. )";
    t += R"(You can have all or as many of these popups onscreen at the same time as you desire.\par\par)" "\r\n";
    // The first space after \emdash ends the control word and is swallowed; the second is text.
    // With a single space the result would read "— the" without its gap. The group around "Note:"
    // raises the size to 16 points, and its closing brace brings back 12.
    t += R"({\fs32\b Note:} Make sure to set the jumpers for each option group \emdash  the configuration options for each port are handled identically; )";
    t += R"(this program only shows the setup once, but you need to perform this setup for each group of options on your device.\par\par)" "\r\n";
    t += "}";
    return t;
}

// What one stretch of text must look like. No colour means the document's own.
struct Look {
    const char* anchor;  // a unique stretch of the plain text
    const char* phrase;  // the part of the anchor that is checked
    bool bold;
    // Half of the \fs number in the input, since RTF counts half-points: \fs20 is checked as 10.
    double points;
    std::optional<QRgb> color;
    // A null family leaves the font family unchecked; the other members are compared for each
    // overlapping fragment.
    const char* family = nullptr;
};

// Checks every fragment that overlaps the phrase, so a phrase split across differently
// formatted fragments is caught too.
void ExpectLook(const QTextDocument& doc, const Look& look)
{
    // The trace names the phrase in failure messages, which matters because callers run this in
    // loops over tables.
    SCOPED_TRACE(std::string("phrase \"") + look.phrase + "\" in \"" + look.anchor + "\"");
    // Offsets into this string serve below as document positions. That holds because toPlainText
    // writes one character for each block separator, and a separator also takes up one position in
    // the document.
    const QString text = doc.toPlainText();
    const qsizetype anchor = text.indexOf(QString::fromUtf8(look.anchor));
    ASSERT_GE(anchor, 0);
    // Searching again from one past the first hit finds a second occurrence. A repeated anchor
    // would make it unclear which stretch of text is checked. A failed ASSERT leaves only this
    // function, so the caller still goes on to its next row.
    ASSERT_EQ(text.indexOf(QString::fromUtf8(look.anchor), anchor + 1), -1) << "anchor not unique";
    // The search starts at the anchor, so earlier copies of the phrase are passed over. For the
    // anchor "for setup, features, and calibration." the phrase ", " is therefore the comma right
    // after "setup".
    const qsizetype from = text.indexOf(QString::fromUtf8(look.phrase), anchor);
    ASSERT_GE(from, anchor);
    const qsizetype to = from + QString::fromUtf8(look.phrase).size();

    int fragments = 0;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Both ranges are half-open, so a fragment that merely touches the phrase is skipped.
            // In "ABCDEFGHI" the phrase "B" spans 1 to 2: the fragment "A" ends at 1 and is passed
            // over, and one starting at 2 is as well.
            if (fragment.position() + fragment.length() <= from || fragment.position() >= to)
                continue;
            ++fragments;
            const QTextCharFormat f = fragment.charFormat();
            SCOPED_TRACE("fragment \"" + fragment.text().toStdString() + "\"");
            EXPECT_EQ(f.fontWeight(), look.bold ? QFont::Bold : QFont::Normal);
            EXPECT_DOUBLE_EQ(f.fontPointSize(), look.points);
            if (look.color) {
                // This must stop on failure, because reading the foreground of a format without
                // one would give a default brush and a misleading colour in the message.
                ASSERT_TRUE(f.hasProperty(QTextFormat::ForegroundBrush));
                EXPECT_EQ(f.foreground().color(), QColor(*look.color));
            } else {
                // Without an expected colour the property has to be absent altogether. Text
                // explicitly set to black would fail here, as it would no longer follow the
                // document's own colour.
                EXPECT_FALSE(f.hasProperty(QTextFormat::ForegroundBrush));
            }
            if (look.family) {
                EXPECT_EQ(f.fontFamilies().toStringList(), QStringList{look.family});
            }
        }
    }
    // If no fragment overlapped the phrase, the loop would have checked nothing and the test would
    // pass without evidence.
    EXPECT_GT(fragments, 0);
}

// These match the colour table in BoardHelpText entry by entry, in the order \cf0 to \cf3, and
// must change together with it.
constexpr QRgb Grey = qRgb(64, 64, 64);
constexpr QRgb Yellow = qRgb(255, 255, 64);
constexpr QRgb Blue = qRgb(64, 64, 255);
constexpr QRgb Red = qRgb(255, 64, 64);

TEST(RichTextReader, BoardHelpTextReadsAsItsParagraphs)
{
    QTextDocument doc;
    LoadRichText(doc, BoardHelpText());
    // The empty lines come from the doubled \par. The two line ends after "on your device." mean
    // that the document finishes with two empty paragraphs, one for each of the last \par words.
    const QString expected = QString::fromUtf8(
        "Quellon KX-3310 Settings Program\n"
        "\n"
        "This program will help you configure the option jumpers and settings associated with "
        "this product. You should have the product in-hand when first using this program.\n"
        "\n"
        "Yellow circles provide information on configuring jumpers and switches.\n"
        "\n"
        "Blue circles are informational only. They provide information on standard and "
        "optional features of the product family.\n"
        "\n"
        "Red circles handle calibration and types of configuration that require actually "
        "controlling the hardware device. Run this settings program again once the card is "
        "installed. Repeat the setup circles (using the same settings) to configure this "
        "program, then perform the calibration circles.\n"
        "\n"
        "Mouse over the highlight circles to see configuration or information popups for "
        "setup, features, and calibration. Click a highlight circle to make its popup remain "
        "on-screen. You can have all or as many of these popups onscreen at the same time as "
        "you desire.\n"
        "\n"
        "Note: Make sure to set the jumpers for each option group \u2014 the configuration "
        "options for each port are handled identically; this program only shows the setup "
        "once, but you need to perform this setup for each group of options on your device.\n"
        "\n");
    EXPECT_EQ(doc.toPlainText(), expected);
}

TEST(RichTextReader, BoardHelpTextCarriesItsFormats)
{
    QTextDocument doc;
    LoadRichText(doc, BoardHelpText());
    // Most formatted phrases are paired with the plain text beside them, so a format that leaks
    // past its closing brace is caught as well as one that is not applied. The leading spaces in
    // phrases such as " provide information" are deliberate: they are the first characters outside
    // the group.
    const Look looks[] = {
        {"Quellon KX-3310 Settings Program", "Quellon KX-3310 Settings Program", true, 16, Grey},
        {"This program will help", "This program will help", false, 12, Grey},
        {"Yellow circles provide information", "Yellow circles", true, 12, Yellow},
        {"Yellow circles provide information", " provide information", false, 12, Grey},
        {"Blue circles are", "Blue circles", true, 12, Blue},
        {"Blue circles are", " are", false, 12, Grey},
        {"Red circles handle", "Red circles", true, 12, Red},
        {"Red circles handle", " handle", false, 12, Grey},
        {"Repeat the setup circles (using", "Repeat the ", false, 12, Grey},
        {"Repeat the setup circles (using", "setup circles", false, 12, Yellow},
        {"Repeat the setup circles (using", " (using", false, 12, Grey},
        {"perform the calibration circles.", "calibration circles", false, 12, Red},
        {"perform the calibration circles.", ".", false, 12, Grey},
        {"for setup, features, and calibration.", "setup", false, 12, Yellow},
        {"for setup, features, and calibration.", ", ", false, 12, Grey},
        {"for setup, features, and calibration.", "features", false, 12, Blue},
        {"for setup, features, and calibration.", "calibration", false, 12, Red},
        {"Note: Make sure", "Note:", true, 16, Grey},
        {"Note: Make sure", " Make sure", false, 12, Grey},
        {"group \u2014 the", "group \u2014 the", false, 12, Grey},
        {"on your device.", "on your device.", false, 12, Grey},
    };
    // The row is copied because the table is const and the family is filled in here. The whole
    // text uses \f0, which the font table maps to Verdana, so one assignment covers all rows.
    for (Look look : looks) {
        look.family = "Verdana";
        ExpectLook(doc, look);
    }
}

TEST(RichTextReader, GroupsRestoreFormattingLevelByLevel)
{
    QTextDocument doc;
    LoadRichText(doc, R"({\rtf1{\colortbl;\red255\green0\blue0;})"
                      R"(A{\b\cf1\fs40 B{\b0\fs20 C}D}E{\b\fs40 F\plain G}H\cf7 I})");
    ASSERT_EQ(doc.toPlainText(), "ABCDEFGHI");
    // Text with no \fs before it is expected at 12 points, the RTF default of 24 half-points.
    const Look looks[] = {
        {"A", "A", false, 12, std::nullopt},
        {"B", "B", true, 20, qRgb(255, 0, 0)},
        {"C", "C", false, 10, qRgb(255, 0, 0)},
        {"D", "D", true, 20, qRgb(255, 0, 0)},
        {"E", "E", false, 12, std::nullopt},
        {"F", "F", true, 20, std::nullopt},
        {"G", "G", false, 12, std::nullopt},  // \plain drops the group's formatting
        {"H", "H", false, 12, std::nullopt},
        {"I", "I", false, 12, std::nullopt},  // a colour index beyond the table
    };
    for (const Look& look : looks) ExpectLook(doc, look);
}

TEST(RichTextReader, FontNumbersSelectFamiliesFromTheTable)
{
    QTextDocument doc;
    // \deff1 comes before the font table, so the number can only be turned into a family once the
    // table has been read. \plain goes back to that default font rather than to \f0, which is why
    // e is Arial while d, after its inner group closes, is Times New Roman.
    LoadRichText(doc, R"({\rtf1\deff1{\fonttbl{\f0\froman Times New Roman;}{\f1\fswiss Arial;}})"
                      R"(a\f0 b{\f1 c}d\plain e})");
    ASSERT_EQ(doc.toPlainText(), "abcde");
    const Look looks[] = {
        {"a", "a", false, 12, std::nullopt, "Arial"},  // \deff names the starting font
        {"b", "b", false, 12, std::nullopt, "Times New Roman"},
        {"c", "c", false, 12, std::nullopt, "Arial"},
        {"d", "d", false, 12, std::nullopt, "Times New Roman"},
        {"e", "e", false, 12, std::nullopt, "Arial"},
    };
    for (const Look& look : looks) ExpectLook(doc, look);
}

TEST(RichTextReader, ControlWordsSymbolsAndEscapesBecomeText)
{
    struct Case {
        const char* rtf;
        const char16_t* text;  // raw text: U+2029 separates paragraphs
    };
    const Case cases[] = {
        {R"({\rtf1 a\\b\{c\}d})", u"a\\b{c}d"},
        {R"({\rtf1 caf\'e9 \'80 \'93q\'94 \'8a})", u"caf\u00e9 \u20ac \u201cq\u201d \u0160"},
        {R"({\rtf1 x\emdash  y\emdash z})", u"x\u2014 y\u2014z"},
        {"{\\rtf1 li\r\nne\rbr\neak}", u"linebreak"},
        {"{\\rtf1 one\\par two\\\r\nthree}", u"one\u2029two\u2029three"},
        {R"({\rtf1 a\~b\_c\tab d\line e})", u"a\u00a0b\u2011c\td\u2028e"},
        {R"({\rtf1 \fs-4 x\b-1 y\unknownword123 z \foo-7w})", u"xyz w"},
        {R"({\rtf1 a{\*\generator Riched20 10.0;}b{\*\unknown{\nested x}y}c})", u"abc"},
        {R"({\rtf1{\fonttbl{\f0 Arial;}}{\colortbl;\red1\green2\blue3;}{\stylesheet{\s0 Normal;}}{\info{\title T}}t})",
         u"t"},
        {R"({\rtf1 a\bin3 }{\b})", u"ab"},  // binary data may hold braces
        {R"({\rtf1 inside}outside)", u"inside"},
        {R"(plain {\b text} without a group)", u"plain text without a group"},
    };
    for (const Case& c : cases) {
        QTextDocument doc;
        LoadRichText(doc, c.rtf);
        // The raw text is compared because toPlainText would turn U+2028 and U+2029 into line ends
        // and the no-break space into an ordinary one, hiding the differences these rows check.
        EXPECT_EQ(doc.toRawText(), QString::fromUtf16(c.text)) << "input: " << c.rtf;
    }
}

TEST(RichTextReader, ReplacesTheDocumentsContent)
{
    QTextDocument doc;
    // Two old paragraphs are used so that a load which replaced just the first block, or appended
    // to the text, would show up.
    doc.setPlainText("old line 1\nold line 2");
    LoadRichText(doc, R"({\rtf1 new})");
    EXPECT_EQ(doc.toPlainText(), "new");
}

TEST(RichTextReader, HugeParametersAreBounded)
{
    QTextDocument doc;
    // The numbers exceed 32 bits. Two spaces follow the negative size: the first ends the control
    // word and the second is the gap in "big samex". The single space after each other number is
    // swallowed.
    LoadRichText(doc, R"({\rtf1\fs99999999999 big\fs-99999999999  same\cf99999999999 x})");
    ASSERT_EQ(doc.toPlainText(), "big samex");
    // The first fragment starts with "big", so its size is the one that the oversized positive \fs
    // produced.
    const QTextCharFormat f = doc.begin().begin().fragment().charFormat();
    EXPECT_GT(f.fontPointSize(), 12);  // taken as large, not wrapped around to negative
    EXPECT_LE(f.fontPointSize(), 1638);
    EXPECT_FALSE(f.hasProperty(QTextFormat::ForegroundBrush));
}

TEST(RichTextReader, DeepNestingKeepsGroupsMatched)
{
    // Far deeper than any state is kept for; the braces must still pair up so the
    // shallow groups end where they should.
    const int depth = 100000;
    // The extra opening and closing braces cancel out, which leaves "y" inside the bold group and
    // " z" outside it. A reader that stopped counting opening braces at some limit, but went on
    // counting closing ones, would end the bold group too early and lose the format of "y" or the
    // text after it.
    const QByteArray rtf = R"({\rtf1 {\b )" + QByteArray(depth, '{') + "x" + QByteArray(depth, '}')
                         + "y} z}";
    QTextDocument doc;
    LoadRichText(doc, rtf);
    ASSERT_EQ(doc.toPlainText(), "xy z");
    ExpectLook(doc, {"xy z", "xy", true, 12, std::nullopt});
    ExpectLook(doc, {"xy z", " z", false, 12, std::nullopt});
}

// With an empty alphabet the result covers all 256 byte values; otherwise characters are drawn
// from the alphabet, and repeating one there makes it more frequent. The standard fixes the
// sequence of mt19937 for a given seed, and no library distribution is used, so a failing seed
// gives the same bytes again on another platform.
QByteArray RandomBytes(unsigned seed, int size, const QByteArray& alphabet = {})
{
    std::mt19937 gen(seed);
    QByteArray out(size, '\0');
    for (char& c : out)
        c = alphabet.isEmpty() ? char(gen() & 0xFF) : alphabet[gen() % alphabet.size()];
    return out;
}

TEST(RichTextReader, BadInputEndsQuicklyWithoutCrashing)
{
    // The three backslashes make that character three times as likely as a brace. Together with
    // the letters, digits and braces this yields many real control words and groups, reaching
    // deeper into the reader than uniform bytes do.
    const QByteArray tokens = "{}\\\\\\'*-0123456789abfsparcfplain;~ \r\n\x93";
    // The repeated-character rows scale one construct at a time, such as a control word of 200000
    // letters or 100000 open braces. Recursion per group could exhaust the stack there, and work
    // that grows with the square of the length would show in the time limit.
    const std::pair<const char*, QByteArray> inputs[] = {
        {"empty", ""},
        {"unclosed groups", R"({{{\b x{\cf1 y)"},
        {"stray closing braces", "}}}x{\\b}}}y"},
        {"truncated after a backslash", R"({\rtf1 abc\)"},
        {"truncated hex character", R"({\rtf1 abc\')"},
        {"hex character with one digit", R"({\rtf1 abc\'4)"},
        {"truncated control word parameter", R"({\rtf1 abc\fs-)"},
        {"truncated font table", R"({\rtf1{\fonttbl{\f0 Verd)"},
        {"huge numbers", R"({\rtf1\fs99999999999\f-99999999999\cf99999999999\b99999999999 x})"},
        {"huge binary length", R"({\rtf1 a\bin99999999999 b})"},
        {"endless control word", "{\\" + QByteArray(200000, 'a') + QByteArray(200000, '9') + "}"},
        {"endless font name", R"({\rtf1{\fonttbl\f0 )" + QByteArray(200000, 'n') + "}x}"},
        {"many table entries", R"({\rtf1{\colortbl)" + QByteArray(200000, ';') + R"(}{\fonttbl)"
                                   + QByteArray(100000, ';') + "}x}"},
        {"100000 nested open braces", QByteArray(100000, '{')},
        {"100000 nested groups with text", QByteArray(100000, '{') + "x" + QByteArray(100000, '}')},
        {"random bytes 1", RandomBytes(1, 256 * 1024)},
        {"random bytes 2", RandomBytes(2, 256 * 1024)},
        {"random tokens 1", RandomBytes(3, 256 * 1024, tokens)},
        {"random tokens 2", RandomBytes(4, 256 * 1024, tokens)},
    };
    for (const auto& [name, rtf] : inputs) {
        SCOPED_TRACE(name);
        QTextDocument doc;
        // The old content makes a load that returns early without clearing the document visible,
        // even for the empty input.
        doc.setPlainText("old");
        QElapsedTimer timer;
        timer.start();
        LoadRichText(doc, rtf);
        // Setting a width makes the layout part of the timed work, so text that loads quickly but
        // is slow to lay out also fails.
        doc.setTextWidth(305);  // lay it out as the help window would
        EXPECT_GT(doc.size().height(), 0);
        // The limit is in milliseconds and covers loading and layout together.
        EXPECT_LT(timer.elapsed(), 5000);
        EXPECT_FALSE(doc.toPlainText().startsWith("old"));
    }
}

} // namespace

namespace {
// Text a person can read: no control characters but tab and line ends, no
// replacement characters, no broken UTF-16.
bool Readable(const QString& text)
{
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        // Besides the control characters below 0x20, this rejects DEL and the range 0x80 to 0x9F,
        // where code-page bytes would land if copied without conversion. Any surrogate is refused,
        // even in a valid pair, so the check suits only text expected to stay within the 16-bit
        // range.
        if ((c < 0x20 && c != u'\t' && c != u'\n') || (c >= 0x7F && c < 0xA0) || c == 0xFFFD || ch.isSurrogate())
            return false;
    }
    return true;
}

TEST(RichTextReader, MalformedInputYieldsTheReadableTextInIt)
{
    // An incomplete \'e at the end is dropped whole, whereas \'zz loses just the backslash and
    // quote and keeps its letters. The row with the NUL passes its length, 15, because a plain C
    // string would end at that byte and lose "c" and the closing brace. Of the code-page bytes in
    // the next row only 0x80, the euro sign, is assigned in Windows-1252; the others vanish rather
    // than become replacement characters.
    const std::pair<QByteArray, QString> cases[] = {
        {R"({\rtf1 Hello {\b world)", "Hello world"},               // groups never closed
        {"}Hello} world}", "Hello world"},                           // stray closing braces
        {R"({\rtf1 caf\'e)", "caf"},                                 // hex character cut short
        {R"({\rtf1 a\'zzb})", "azzb"},                               // no hex digits at all
        {QByteArray("{\\rtf1 a\x01\x1f\x7f" "b\0c}", 15), "abc"},   // control bytes and NUL in the text
        {"{\\rtf1 \x80\x81\x8d\x8f\x90\x9d" "x}", QString(QChar(0x20AC)) + "x"}, // unassigned code-page bytes
        {R"({\rtf1 {\*\unknown hidden}{\info hidden}shown})", "shown"}, // destinations without text
        {R"({\rtf1 {\fonttbl{\f0 Verdana;}}x\par y)", "x\ny"},        // outer group never closed
        {R"({\rtf1 end\)", "end"},                                   // backslash at the very end
        {R"({\rtf1 a\'0d\'0a\'00b})", "ab"},                         // control characters by hex
    };
    for (const auto& [rtf, text] : cases) {
        SCOPED_TRACE(rtf.toStdString());
        QTextDocument doc;
        LoadRichText(doc, rtf);
        EXPECT_EQ(doc.toPlainText(), text);
    }
    // Line ends pass Readable because toPlainText writes paragraph separators as "\n". The check
    // for empty text is needed too, since a reader that dropped everything would satisfy Readable.
    for (unsigned seed = 10; seed < 14; ++seed) {
        SCOPED_TRACE(seed);
        QTextDocument doc;
        LoadRichText(doc, RandomBytes(seed, 64 * 1024));
        const QString text = doc.toPlainText();
        EXPECT_TRUE(Readable(text));
        EXPECT_FALSE(text.isEmpty());
    }
}
} // namespace
