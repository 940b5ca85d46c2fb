#include "RichTextReader.h"

#include <QByteArrayView>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

// Bounds that keep hostile input cheap. Groups nested deeper than the bound are still
// matched (counted) but share their parent's state.
constexpr int MaxGroupDepth = 256;
constexpr int MaxTableEntries = 4096;
constexpr int MaxFontNameLength = 256;
constexpr int MaxHalfPoints = 3276;  // 1638 pt, the largest size word processors offer
constexpr int DefaultHalfPoints = 24;  // RTF's default: 12 pt
constexpr int ParamLimit = 1'000'000'000;  // larger parameters saturate here

enum class Destination { Text, FontTable, ColorTable, Skip };

struct CharState {
    bool bold = false;
    int halfPoints = DefaultHalfPoints;
    int font = -1;   // -1: the document's default font (\deffN)
    int color = -1;  // -1: automatic colour, i.e. the document's own
    bool operator==(const CharState&) const = default;
};

struct GroupState {
    CharState chars;
    Destination dest = Destination::Text;
};

// Code page 1252 differs from Latin-1 only in 0x80..0x9F; 0 marks the unassigned bytes.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Destinations that hold no visible text; skipped whole like \* ones.
constexpr QByteArrayView SkippedDestinations[] = {
    "stylesheet", "info", "pict", "object", "header", "footer", "footnote", "falt",
};

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c)
{
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

class Reader {
public:
    Reader(QTextDocument& doc, const QByteArray& rtf)
        : cursor_(&doc), data_(rtf.constData()), end_(rtf.size())
    {
    }

    void Run()
    {
        // A document that is one group ends with it; what follows is not part of it.
        while (pos_ < end_ && (data_[pos_] == ' ' || data_[pos_] == '\t' || data_[pos_] == '\r'
                               || data_[pos_] == '\n'))
            ++pos_;
        wholeDocumentIsGroup_ = pos_ < end_ && data_[pos_] == '{';

        cursor_.beginEditBlock();  // one layout pass at the end, not one per run

        while (pos_ < end_) {
            const char c = data_[pos_++];
            if (c == '{') {
                OpenGroup();
            } else if (c == '}') {
                if (CloseGroup()) break;
            } else if (c == '\\') {
                ReadControl();
            } else if (c != '\r' && c != '\n') {  // line breaks in the source are not text
                AppendByte(static_cast<uchar>(c));
            }
        }
        Flush();
        cursor_.endEditBlock();
    }

private:
    GroupState& Top() { return stack_.back(); }

    void OpenGroup()
    {
        if (stack_.size() < MaxGroupDepth)
            stack_.append(Top());
        else
            ++overflowDepth_;
    }

    // Returns true when the document's outer group has closed.
    bool CloseGroup()
    {
        if (overflowDepth_ > 0) {
            --overflowDepth_;
            return false;
        }
        if (stack_.size() == 1)  // a stray closing brace
            return false;
        if (Top().dest == Destination::FontTable)
            CommitFontName();  // an entry may end with its group instead of ';'
        stack_.removeLast();
        return stack_.size() == 1 && wholeDocumentIsGroup_;
    }

    void ReadControl()
    {
        if (pos_ >= end_) return;  // a backslash at the very end
        const char c = data_[pos_];
        if (!IsLetter(c)) {
            ++pos_;
            ControlSymbol(c);
            return;
        }
        const qsizetype start = pos_;
        while (pos_ < end_ && IsLetter(data_[pos_])) ++pos_;
        const QByteArrayView name(data_ + start, pos_ - start);

        bool negative = false;
        if (pos_ + 1 < end_ && data_[pos_] == '-' && IsDigit(data_[pos_ + 1])) {
            negative = true;
            ++pos_;
        }
        bool hasParam = false;
        qint64 value = 0;
        while (pos_ < end_ && IsDigit(data_[pos_])) {
            hasParam = true;
            value = std::min<qint64>(value * 10 + (data_[pos_] - '0'), ParamLimit);
            ++pos_;
        }
        if (pos_ < end_ && data_[pos_] == ' ') ++pos_;  // the delimiter belongs to the word
        ControlWord(name, hasParam, static_cast<int>(negative ? -value : value));
    }

    void ControlSymbol(char c)
    {
        switch (c) {
        case '\\':
        case '{':
        case '}': Text(QChar::fromLatin1(c)); break;
        case '~': Text(QChar(0x00A0)); break;  // non-breaking space
        case '_': Text(QChar(0x2011)); break;  // non-breaking hyphen
        case '-': Text(QChar(0x00AD)); break;  // optional hyphen
        case '*': Top().dest = Destination::Skip; break;
        case '\'': HexCharacter(); break;
        case '\r':
        case '\n': Paragraph(); break;  // a backslash before a line break means \par
        default: break;
        }
    }

    void HexCharacter()
    {
        int value = 0;
        int digits = 0;
        while (digits < 2 && pos_ < end_ && HexValue(data_[pos_]) >= 0) {
            value = value * 16 + HexValue(data_[pos_]);
            ++pos_;
            ++digits;
        }
        if (digits > 0) AppendByte(static_cast<uchar>(value));
    }

    void ControlWord(QByteArrayView name, bool hasParam, int param)
    {
        if (name == "bin") {  // binary data follows; it must not be parsed as RTF
            if (hasParam && param > 0) pos_ += std::min<qsizetype>(param, end_ - pos_);
            return;
        }
        GroupState& g = Top();
        if (g.dest == Destination::Skip) return;
        if (name == "fonttbl") {
            g.dest = Destination::FontTable;
            return;
        }
        if (name == "colortbl") {
            g.dest = Destination::ColorTable;
            return;
        }
        if (std::find(std::begin(SkippedDestinations), std::end(SkippedDestinations), name)
            != std::end(SkippedDestinations)) {
            g.dest = Destination::Skip;
            return;
        }
        if (g.dest == Destination::FontTable) {
            // Family, pitch and charset words do not matter to us; only the number.
            if (name == "f" && hasParam) {
                CommitFontName();
                fontIndex_ = param;
            }
            return;
        }
        if (g.dest == Destination::ColorTable) {
            const int component = std::clamp(param, 0, 255);
            if (name == "red") red_ = component, colorSet_ = true;
            else if (name == "green") green_ = component, colorSet_ = true;
            else if (name == "blue") blue_ = component, colorSet_ = true;
            return;
        }

        CharState& s = g.chars;
        if (name == "b") s.bold = !hasParam || param != 0;
        else if (name == "fs") { if (hasParam && param > 0) s.halfPoints = std::min(param, MaxHalfPoints); }
        else if (name == "f") { if (hasParam) s.font = param; }
        else if (name == "cf") { if (hasParam) s.color = param; }
        else if (name == "plain") s = CharState{};
        else if (name == "deff") { if (hasParam) defaultFont_ = param; }
        else if (name == "par") Paragraph();
        else if (name == "line") Text(QChar(QChar::LineSeparator));
        else if (name == "tab") Text(QChar('\t'));
        else if (name == "emdash") Text(QChar(0x2014));
        // \pard resets paragraph properties, of which we keep none; \rtf, \ansi,
        // \ansicpg, \deflang and all unknown words are skipped the same way.
    }

    void AppendByte(uchar b)
    {
        if (b == '\t') {
            Text(QChar('\t'));
            return;
        }
        if (b < 0x20 || b == 0x7F) return;  // control characters (DEL too) are never text
        if (b >= 0x80 && b < 0xA0) {
            const char16_t u = Cp1252High[b - 0x80];
            if (u != 0) Text(QChar(u));
            return;
        }
        Text(QChar(b));
    }

    void Text(QChar ch)
    {
        switch (Top().dest) {
        case Destination::Text:
            if (Top().chars != pendingState_) {
                Flush();
                pendingState_ = Top().chars;
            }
            pending_.append(ch);
            break;
        case Destination::FontTable:
            if (ch == u';') CommitFontName();
            else if (pendingFontName_.size() < MaxFontNameLength) pendingFontName_.append(ch);
            break;
        case Destination::ColorTable:
            if (ch == u';') CommitColor();
            break;
        case Destination::Skip: break;
        }
    }

    void Paragraph()
    {
        if (Top().dest != Destination::Text) return;
        Flush();
        // The paragraph mark carries the current format: it sets an empty line's height.
        cursor_.insertBlock(QTextBlockFormat(), Format(Top().chars));
    }

    void Flush()
    {
        if (pending_.isEmpty()) return;
        cursor_.insertText(pending_, Format(pendingState_));
        pending_.clear();
    }

    QTextCharFormat Format(const CharState& s) const
    {
        QTextCharFormat f;
        f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
        f.setFontPointSize(s.halfPoints / 2.0);
        const auto font = fonts_.constFind(s.font >= 0 ? s.font : defaultFont_);
        if (font != fonts_.constEnd()) f.setFontFamilies({*font});
        if (s.color >= 0 && s.color < colors_.size() && colors_[s.color].isValid())
            f.setForeground(colors_[s.color]);
        return f;
    }

    void CommitFontName()
    {
        const QString name = pendingFontName_.trimmed();
        pendingFontName_.clear();
        if (!name.isEmpty() && (fonts_.size() < MaxTableEntries || fonts_.contains(fontIndex_)))
            fonts_.insert(fontIndex_, name);
    }

    void CommitColor()
    {
        // An entry without components is "automatic".
        if (colors_.size() < MaxTableEntries)
            colors_.append(colorSet_ ? QColor(red_, green_, blue_) : QColor());
        red_ = green_ = blue_ = 0;
        colorSet_ = false;
    }

    QTextCursor cursor_;
    const char* data_;
    qsizetype end_;
    qsizetype pos_ = 0;
    bool wholeDocumentIsGroup_ = false;

    QList<GroupState> stack_{GroupState{}};
    qsizetype overflowDepth_ = 0;

    QString pending_;
    CharState pendingState_;

    QHash<int, QString> fonts_;
    int fontIndex_ = 0;
    QString pendingFontName_;
    int defaultFont_ = 0;

    QList<QColor> colors_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colorSet_ = false;
};

} // namespace

void LoadRichText(QTextDocument& doc, const QByteArray& rtf)
{
    // Loading is not an edit the user could undo; skipping the undo stack also keeps
    // large inputs cheap.
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    doc.clear();
    Reader(doc, rtf).Run();
    doc.setUndoRedoEnabled(undo);
}
