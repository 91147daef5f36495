/*
 * Makes the control characters of database texts visible, and shortens texts to a given UTF-16
 * length for display.
 */
#include "kontrol/VisibleText.h"

#include <algorithm>

namespace korvat::kontrol {

namespace {

bool isControl(QChar c)
{
    const char16_t code = c.unicode();
    // C0 is 0x00 to 0x1f, DEL is 0x7f, and C1 is 0x80 to 0x9f.
    return code < 0x20 || (code >= 0x7f && code <= 0x9f);
}

}  // namespace

QString visibleText(const QString& text)
{
    // The common case returns the text as it came, with no new string built.
    if (std::none_of(text.cbegin(), text.cend(), isControl))
        return text;
    QString shown;
    shown.reserve(text.size() + 16);
    for (const QChar c : text) {
        if (!isControl(c))
            shown += c;
        else if (c == QLatin1Char('\n'))
            shown += u'⏎';
        else if (c == QLatin1Char('\t'))
            shown += u'→';
        else
            shown += QStringLiteral("\\x%1").arg(int(c.unicode()), 2, 16, QLatin1Char('0'));
    }
    return shown;
}

QString cutText(const QString& text, qsizetype most)
{
    if (text.size() <= most)
        return text;
    if (most <= 0)
        return QString();
    qsizetype keep = std::max<qsizetype>(most - 1, 0);
    // With most 5 and an 8-unit text, 4 units and "…" remain; a high surrogate at the cut is
    // dropped as well, leaving 3.
    if (keep > 0 && text.at(keep - 1).isHighSurrogate())
        --keep;
    return text.left(keep) + u'…';
}

}  // namespace korvat::kontrol
