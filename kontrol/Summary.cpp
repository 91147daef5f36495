/*
 * Turns the check's totals into the summary's lines, each figure formatted with the given locale
 * and a difference of target minus source. Row counts go through countLine, quantities and amounts
 * through sumLine. Both prefix a nonzero difference with its sign through signedText and set the
 * line's differs flag when the difference is not zero, or, for a sum, when it cannot be told
 * exactly. summaryLines fixes the order: the counted kinds, then two lines per stock unit, then
 * the debit, credit and balance totals.
 */
#include "kontrol/Summary.h"

#include "kontrol/Figures.h"

namespace korvat::kontrol {

namespace {

QString signedText(const QString& magnitude, bool negative)
{
    // A zero difference never reaches this: both callers write a plain "0" for it.
    return (negative ? QStringLiteral("-") : QStringLiteral("+")) + magnitude;
}

SummaryLine countLine(const QString& label, qint64 source, qint64 target, const QLocale& locale)
{
    // Source 12, target 9: the difference is -3, shown as "-" followed by the locale's "3".
    const qint64 difference = target - source;
    return {label, locale.toString(source), locale.toString(target),
            difference == 0 ? QStringLiteral("0")
                            : signedText(locale.toString(std::abs(difference)), difference < 0),
            difference != 0};
}

// `decimals` of the figures: 3 for quantities (trailing zeros dropped), 2 for amounts.
SummaryLine sumLine(const QString& label, const ExactSum& source, const ExactSum& target, int decimals,
                    const QLocale& locale)
{
    const auto text = [&](const ExactSum& sum) {
        return decimals == 2 ? amountText(sum, locale) : quantityText(sum, locale);
    };
    const ExactSum difference = target - source;
    // A difference the sum cannot hold exactly shows tooLargeText and counts as differing,
    // whatever the figures.
    if (!difference.exact())
        return {label, text(source), text(target), tooLargeText(), true};
    const Millionths magnitude =
        difference.millionths() < 0 ? -difference.millionths() : difference.millionths();
    // A difference smaller than the figures' own precision is still shown.
    QString shown = millionthsText(magnitude, decimals, decimals == 2, locale);
    // The thresholds are in millionths: 5000 is 0.005 for amounts, 500 is 0.0005 for quantities.
    // An amount difference of 3000 millionths would show as zero at two decimals, so it is written
    // with six.
    if (magnitude != 0 && magnitude < (decimals == 2 ? 5000 : 500))
        shown = millionthsText(magnitude, 6, false, locale);
    return {label, text(source), text(target),
            magnitude == 0 ? QStringLiteral("0") : signedText(shown, difference.millionths() < 0),
            magnitude != 0};
}

}  // namespace

QString unitLabel(const QString& label, const QString& unit)
{
    return QStringLiteral("%1 (%2)").arg(label, unit.isEmpty() ? QStringLiteral("birimsiz") : unit);
}

std::vector<SummaryLine> summaryLines(const Totals& totals, const QLocale& locale)
{
    // A kind's rows in the target are those found by code plus the extra ones, set against every
    // source row.
    const auto inTarget = [](const RowCounts& counts) { return counts.found + counts.extra; };
    std::vector<SummaryLine> lines = {
        countLine(QStringLiteral("Gruplar"), totals.groups.source, inTarget(totals.groups), locale),
        countLine(QStringLiteral("Stok kartları"), totals.cards.source, inTarget(totals.cards), locale),
        countLine(QStringLiteral("Cari hesaplar"), totals.accounts.source, inTarget(totals.accounts), locale),
        countLine(QStringLiteral("Stok açılış hareketleri"), totals.stockEntries.written,
                  totals.stockEntries.found, locale),
        countLine(QStringLiteral("Cari açılış hareketleri"), totals.accountEntries.written,
                  totals.accountEntries.found, locale),
    };
    // Quantities per unit only: kilograms, pieces and litres never add up.
    for (const auto& [unit, stock] : totals.stockByUnit) {
        // The source's own figure: the target keeps no stock to set against it.
        lines.push_back({unitLabel(QStringLiteral("Stok miktarı"), unit), quantityText(stock.source, locale),
                         QString(), QString(), false});
        lines.push_back(sumLine(unitLabel(QStringLiteral("Beklenen stok açılış miktarı"), unit),
                                stock.expected, stock.target, 3, locale));
    }
    const std::vector<SummaryLine> balances = {
        sumLine(QStringLiteral("Borç bakiyeleri toplamı"), totals.sourceDebit, totals.targetDebit, 2, locale),
        sumLine(QStringLiteral("Alacak bakiyeleri toplamı"), totals.sourceCredit, totals.targetCredit, 2,
                locale),
        sumLine(QStringLiteral("Bakiye toplamı"), totals.sourceBalance(), totals.targetBalance(), 2, locale),
    };
    // The balance totals always close the list, after every unit's lines.
    lines.insert(lines.end(), balances.begin(), balances.end());
    return lines;
}

}  // namespace korvat::kontrol
