// libFuzzer harness for the rich-text reader that loads the help text: any
// input must read without a crash, a leak or a hang, and what it yields must be
// readable text (no control characters, no broken UTF-16).
#include "kit/formats/RichTextReader.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>
#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Character formats ask for fonts, which need the GUI application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

namespace {
bool Readable(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x20 && c != u'\t' && c != u'\n')
            return false;
        if (c == 0xFFFD || (c >= 0x7F && c < 0xA0))
            return false;
        if (QChar::isSurrogate(c))
            return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QTextDocument doc;
    LoadRichText(doc, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QString text = doc.toPlainText();
    if (!Readable(text)) {
        std::fprintf(stderr, "unreadable text: %s\n", qPrintable(text.toUtf8().toPercentEncoding(" ")));
        std::abort();
    }
    return 0;
}
