#include "kontrol/Summary.h"

#include "kontrol/Figures.h"

namespace korvat::kontrol {

namespace {

QString signedText(const QString& magnitude, bool negative)
{
    return (negative ? QStringLiteral("-") : QStringLiteral("+")) + magnitude;
}

SummaryLine countLine(const QString& label, qint64 source, qint64 target, const QLocale& locale)
{
    const qint64 difference = target - source;
    return {label, locale.toString(source), locale.toString(target),
            difference == 0 ? QStringLiteral("0")
                            : signedText(locale.toString(std::abs(difference)), difference < 0),
            difference != 0};
}

template <typename Format>
SummaryLine sumLine(const QString& label, qint64 sourceMillionths, qint64 targetMillionths, Format format,
                    const QLocale& locale)
{
    const qint64 difference = targetMillionths - sourceMillionths;
    // A difference smaller than the figures' own precision is still shown.
    QString magnitude = format(double(std::abs(difference)) / 1e6, locale);
    if (difference != 0 && format(0.0, locale) == magnitude)
        magnitude = locale.toString(double(std::abs(difference)) / 1e6, 'g', 6);
    return {label, format(double(sourceMillionths) / 1e6, locale),
            format(double(targetMillionths) / 1e6, locale),
            difference == 0 ? QStringLiteral("0") : signedText(magnitude, difference < 0), difference != 0};
}

}  // namespace

std::vector<SummaryLine> summaryLines(const Totals& totals, const QLocale& locale)
{
    const auto inTarget = [](const RowCounts& counts) { return counts.found + counts.extra; };
    const auto quantity = [](double value, const QLocale& l) { return quantityText(value, l); };
    const auto amount = [](double value, const QLocale& l) { return amountText(value, l); };
    return {
        countLine(QStringLiteral("Gruplar"), totals.groups.source, inTarget(totals.groups), locale),
        countLine(QStringLiteral("Stok kartları"), totals.cards.source, inTarget(totals.cards), locale),
        countLine(QStringLiteral("Cari hesaplar"), totals.accounts.source, inTarget(totals.accounts), locale),
        countLine(QStringLiteral("Stok açılış hareketleri"), totals.stockEntries.written,
                  totals.stockEntries.found, locale),
        countLine(QStringLiteral("Cari açılış hareketleri"), totals.accountEntries.written,
                  totals.accountEntries.found, locale),
        // The source's own figure: the target keeps no stock to set against it.
        {QStringLiteral("Stok miktarı toplamı"), quantity(totals.sourceStock.value(), locale), QString(),
         QString(), false},
        sumLine(QStringLiteral("Beklenen stok açılış miktarı"), totals.expectedStock.millionths(),
                totals.targetStock.millionths(), quantity, locale),
        sumLine(QStringLiteral("Borç bakiyeleri toplamı"), totals.sourceDebit.millionths(),
                totals.targetDebit.millionths(), amount, locale),
        sumLine(QStringLiteral("Alacak bakiyeleri toplamı"), totals.sourceCredit.millionths(),
                totals.targetCredit.millionths(), amount, locale),
        sumLine(QStringLiteral("Bakiye toplamı"),
                totals.sourceDebit.millionths() - totals.sourceCredit.millionths(),
                totals.targetDebit.millionths() - totals.targetCredit.millionths(), amount, locale),
    };
}

}  // namespace korvat::kontrol
