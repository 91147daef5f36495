/*
 * Turns a check's numbers into the text an accountant reads. Doubles are formatted through
 * QLocale, while exact sums are written by hand from their 128-bit millionths so no digit is lost.
 * Prices and line values are first scaled to fixed-decimal integers, so a line's value is worked
 * out exactly and rounded half away from zero. Verdicts compare two sums through their exact
 * difference and report it unrounded.
 */
#include "kontrol/Figures.h"

#include <cmath>

namespace korvat::kontrol {

namespace {

// At most `decimals` decimals, trailing zeros dropped.
QString trimmedNumber(double value, int decimals, const QLocale& locale)
{
    // Example, Turkish locale: 2.5 to three decimals gives "2,500" and trims to "2,5"; 3.0 goes
    // "3,000", "3,", "3". The contains check keeps the zeros of a whole number written with no
    // point.
    QString text = locale.toString(value, 'f', decimals);
    const QString point = locale.decimalPoint();
    if (text.contains(point)) {
        while (text.endsWith(locale.zeroDigit()))
            text.chop(1);
        if (text.endsWith(point))
            text.chop(point.size());
    }
    return text;
}

// The digits of a non-negative 128-bit integer.
QString digitsOf(Millionths value)
{
    if (value == 0)
        return QStringLiteral("0");
    QString digits;
    while (value > 0) {
        digits.prepend(QLatin1Char(char('0' + int(value % 10))));
        value /= 10;
    }
    return digits;
}

// `group` between every three digits of the whole part, `point` before the
// decimals; rounded half away from zero.
QString writtenMillionths(Millionths millionths, int decimals, bool keepZeros, const QString& point,
                          const QString& group)
{
    const bool negative = millionths < 0;
    // The magnitude of the smallest 128-bit value still fits once rounded
    // below: no sum that is exact reaches it.
    Millionths magnitude = negative ? -millionths : millionths;
    // Example: 1234567890 millionths to 2 decimals. The unit is 10^4, the magnitude rounds to
    // 123457 and the scale is 100, so the whole part 1234 becomes "1.234" and the fraction "57",
    // giving "1.234,57".
    Millionths unit = 1;
    for (int i = decimals; i < 6; ++i)
        unit *= 10;
    magnitude = (magnitude + unit / 2) / unit;
    Millionths scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    QString whole = digitsOf(magnitude / scale);
    // Separators go in from the right: "1234567" takes one at 4, then at 1, giving "1.234.567"
    // with group ".".
    if (!group.isEmpty())
        for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
            whole.insert(at, group);
    QString fraction = digitsOf(magnitude % scale);
    if (decimals > 0)
        fraction = fraction.rightJustified(decimals, QLatin1Char('0'));
    else
        fraction.clear();
    if (!keepZeros)
        while (fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);
    QString text = whole;
    if (!fraction.isEmpty())
        text += point + fraction;
    // A negative value that rounds to zero prints as "0", never "-0".
    if (negative && magnitude != 0)
        text.prepend(QLatin1Char('-'));
    return text;
}

QString verdict(const ExactSum& difference, bool explained, const QLocale& locale)
{
    if (!difference.exact())
        return QStringLiteral("karşılaştırılamadı (%1)").arg(tooLargeText());
    if (difference.millionths() == 0)
        return QStringLiteral("eşit");
    const QString text = millionthsText(difference.millionths(), 6, false, locale);
    // A positive difference, meaning the target's sum is larger, gets an explicit plus sign.
    return QStringLiteral("FARKLI (fark %1%2)")
        .arg(difference.millionths() > 0 ? QStringLiteral("+") + text : text,
             explained ? QStringLiteral("; satır farklarından") : QString());
}

}  // namespace

QString amountText(double value, const QLocale& locale)
{
    return locale.toString(value, 'f', 2);
}

QString quantityText(double value, const QLocale& locale)
{
    return trimmedNumber(value, 3, locale);
}

QString millionthsText(Millionths millionths, int decimals, bool keepZeros, const QLocale& locale)
{
    // An empty group string makes writtenMillionths skip grouping when the locale omits
    // separators.
    const QString group =
        locale.numberOptions().testFlag(QLocale::OmitGroupSeparator) ? QString() : locale.groupSeparator();
    return writtenMillionths(millionths, decimals, keepZeros, locale.decimalPoint(), group);
}

namespace {

// The figure scaled by 10^decimals and rounded half away from zero; none
// where it leaves what 128 bits hold with room for a product.
std::optional<Millionths> scaled(double value, int decimals)
{
    long double scaledValue = value;
    for (int i = 0; i < decimals; ++i)
        scaledValue *= 10;
    // Below 10^18, each factor keeps a product of two under 10^36, which fits in the signed
    // 128-bit range; llround rounds halves away from zero.
    if (!std::isfinite(scaledValue) || std::fabs(scaledValue) >= 1e18L)
        return std::nullopt;
    return Millionths(std::llround(scaledValue));
}

constexpr int kPriceDecimals = 4;
constexpr int kQuantityDecimals = 3;

}  // namespace

QString priceText(double price, const QLocale& locale)
{
    const std::optional<Millionths> stored = scaled(price, kPriceDecimals);
    if (!stored)
        return amountText(price, locale);
    // Example: 8.625 is stored as 86250 ten-thousandths, written as "8,6250" and trimmed to
    // "8,625", while 12.5 stops at "12,50". A price too large to scale falls back to two decimals.
    QString text = millionthsText(*stored * 100, kPriceDecimals, true, locale);
    // Trailing zeros go, down to the two decimals of money.
    for (int decimals = kPriceDecimals; decimals > 2 && text.endsWith(locale.zeroDigit()); --decimals)
        text.chop(1);
    return text;
}

std::optional<Millionths> lineValue(double quantity, double price)
{
    const std::optional<Millionths> thousandths = scaled(quantity, kQuantityDecimals);
    const std::optional<Millionths> tenThousandths = scaled(price, kPriceDecimals);
    if (!thousandths || !tenThousandths)
        return std::nullopt;
    // In units of 10^-7; a kuruş is 10^5 of them.
    const Millionths product = *thousandths * *tenThousandths;
    constexpr Millionths kurus = 100000;
    const Millionths magnitude = product < 0 ? -product : product;
    const Millionths rounded = (magnitude + kurus / 2) / kurus;
    return (product < 0 ? -rounded : rounded) * 10000;
}

QString lineValueText(double quantity, double price, const QLocale& locale)
{
    const std::optional<Millionths> value = lineValue(quantity, price);
    return value ? millionthsText(*value, 2, true, locale) : tooLargeText();
}

QString tooLargeText()
{
    return QStringLiteral("tam toplanamayacak kadar büyük bir değer var");
}

QString amountText(const ExactSum& sum, const QLocale& locale)
{
    return sum.exact() ? millionthsText(sum.millionths(), 2, true, locale) : tooLargeText();
}

QString quantityText(const ExactSum& sum, const QLocale& locale)
{
    return sum.exact() ? millionthsText(sum.millionths(), 3, false, locale) : tooLargeText();
}

QString plainText(const ExactSum& sum, QChar point)
{
    return sum.exact() ? writtenMillionths(sum.millionths(), 6, false, QString(point), QString())
                       : tooLargeText();
}

QString totalVerdict(const ExactSum& source, const ExactSum& target, bool explained, const QLocale& locale)
{
    // Taken as target minus source, so the sign tells which side is larger.
    return verdict(target - source, explained, locale);
}

QString balanceVerdict(const Totals& totals, const QLocale& locale)
{
    return verdict(totals.targetBalance() - totals.sourceBalance(), totals.balanceExplained, locale);
}

}  // namespace korvat::kontrol
