#pragma once

#include <QByteArray>
#include <QStringView>

namespace korvat::code_page_converter {

// The system's own converter for the ANSI code page of the databases'
// texts, Windows-1254: Qt's (through ICU) on Unix; on Windows, whose Qt
// has no such converter without ICU, the system's MultiByteToWideChar and
// WideCharToMultiByte. The code page's table is read from it once (see
// AnsiCodePage).

// The character a byte stands for; U+FFFD where it stands for none.
char16_t characterOf(char byte);

// True when the character converts back to exactly that byte (no
// substitute, no "best fit" of a look-alike).
bool convertsBackTo(char16_t character, char byte);

// The text's bytes, each character the code page lacks given the
// converter's substitute (0x1A, the ASCII substitute character).
QByteArray encodeWithSubstitutes(QStringView text);

}  // namespace korvat::code_page_converter
