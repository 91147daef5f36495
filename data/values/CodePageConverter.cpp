/*
 * Asks the platform's converter about Windows-1254 one character at a time, which AnsiCodePage
 * uses to build its table, and encodes whole texts with substitutes when that table lacks a
 * character. On Windows it calls the system's code page 1254 functions; elsewhere Qt's encoder and
 * decoder under AnsiCodePage::name.
 */
#include "data/values/CodePageConverter.h"

#include "data/values/AnsiCodePage.h"

#include <QString>

#include <optional>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <QStringDecoder>
#include <QStringEncoder>
#endif

namespace korvat::code_page_converter {

#ifdef Q_OS_WIN

namespace {

constexpr UINT kCodePage = 1254;
constexpr char kSubstitute = '\x1a';

// One character's byte, or nothing where the code page lacks it.
std::optional<char> byteOf(char16_t character)
{
    const wchar_t wide = wchar_t(character);
    char byte = 0;
    BOOL usedDefault = FALSE;
    // WC_NO_BEST_FIT_CHARS stops a look-alike from being chosen and usedDefault reports a
    // substituted default; either, or a result that is not one byte, means the code page lacks the
    // character.
    if (::WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, &wide, 1, &byte, 1, nullptr, &usedDefault) !=
            1 ||
        usedDefault)
        return std::nullopt;
    return byte;
}

}  // namespace

char16_t characterOf(char byte)
{
    wchar_t wide[2] = {};
    // MB_ERR_INVALID_CHARS makes a byte the code page leaves undefined fail instead of mapping; a
    // byte that gave two units would also read as U+FFFD.
    if (::MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, &byte, 1, wide, 2) != 1)
        return char16_t(0xFFFD);
    return char16_t(wide[0]);
}

bool convertsBackTo(char16_t character, char byte)
{
    return byteOf(character) == byte;
}

QByteArray encodeWithSubstitutes(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar unit = text[at];
        // A character beyond the first plane is one substitute, not two.
        if (unit.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
            bytes.append(kSubstitute);
            ++at;
            continue;
        }
        // A lone surrogate or any unit the code page lacks becomes one substitute byte.
        bytes.append(byteOf(unit.unicode()).value_or(kSubstitute));
    }
    return bytes;
}

#else

char16_t characterOf(char byte)
{
    const QString text = QStringDecoder(AnsiCodePage::name).decode(QByteArrayView(&byte, 1));
    // As on Windows, only a decoding to exactly one unit counts as the byte's character.
    return text.size() == 1 ? text.front().unicode() : char16_t(0xFFFD);
}

bool convertsBackTo(char16_t character, char byte)
{
    return QByteArray(QStringEncoder(AnsiCodePage::name).encode(QStringView(&character, 1))) ==
           QByteArray(1, byte);
}

QByteArray encodeWithSubstitutes(QStringView text)
{
    return QStringEncoder(AnsiCodePage::name).encode(text);
}

#endif

}  // namespace korvat::code_page_converter
