/*
 * Prints the text to a standard stream, newline-terminated, ignoring the caption.
 */
#include "UserText.h"

#include <cstdio>

void TellUser(const QString&, const QString& text, TUserText kind)
{
    std::FILE* to = kind == TUserText::Answer ? stdout : stderr;
    // The bytes from qPrintable last only until this statement ends.
    std::fputs(qPrintable(text.endsWith(QLatin1Char('\n')) ? text : text + QLatin1Char('\n')), to);
    std::fflush(to);
}
