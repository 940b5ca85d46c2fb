#pragma once

#include <QByteArray>

class QTextDocument;

// Reads the small subset of Rich Text Format our help texts use into a QTextDocument,
// replacing its content. Qt has no RTF reader of its own.
//
// Understood: groups (character formatting is restored when a group ends), the font
// table with \fN, the colour table with \cfN, \b and \b0, \fsN (half-points), \par,
// \pard, \plain, \deffN, \emdash, \tab, \line, \'hh (code page 1252) and the control
// symbols \\ \{ \} \~ \_ \-. Everything else is skipped: unknown control words,
// \* destinations and a few well-known destinations that carry no visible text.
//
// The input is untrusted in the sense that it must never crash or hang the reader:
// malformed input is read as far as it makes sense, group depth is bounded and every
// loop consumes input.
void LoadRichText(QTextDocument& doc, const QByteArray& rtf);
