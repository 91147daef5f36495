#include "kontrol/Figures.h"

namespace korvat::kontrol {

namespace {

// At most `decimals` decimals, trailing zeros dropped.
QString trimmedNumber(double value, int decimals, const QLocale& locale)
{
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

QString verdict(qint64 differenceInMillionths, bool explained, const QLocale& locale)
{
    if (differenceInMillionths == 0)
        return QStringLiteral("eşit");
    const QString difference = trimmedNumber(double(differenceInMillionths) / 1e6, 6, locale);
    return QStringLiteral("FARKLI (fark %1%2)")
        .arg(differenceInMillionths > 0 ? QStringLiteral("+") + difference : difference,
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

QString totalVerdict(const ExactSum& source, const ExactSum& target, bool explained, const QLocale& locale)
{
    return verdict(target.millionths() - source.millionths(), explained, locale);
}

QString balanceVerdict(const Totals& totals, const QLocale& locale)
{
    const qint64 source = totals.sourceDebit.millionths() - totals.sourceCredit.millionths();
    const qint64 target = totals.targetDebit.millionths() - totals.targetCredit.millionths();
    return verdict(target - source, totals.balanceExplained, locale);
}

}  // namespace korvat::kontrol
