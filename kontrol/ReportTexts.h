#pragma once

#include "data/domain/CompanyDetails.h"
#include "kontrol/Reconciliation.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace korvat::kontrol {

// What the report's head names besides the check's own figures.
struct ReportHead {
    QString company;  // the target file's name where none is given
    QString source;
    QString target;
    QDateTime made = QDateTime::currentDateTime();
    // The tax office, VKN, address and currency the head names besides;
    // its name is `company`'s.
    CompanyDetails details = {};
};

// The company a report names: the one given, else the target file's base name.
QString companyName(const QString& given, const QString& targetPath);

// The texts and groupings the report's workbook and its PDF share, so both
// forms say the same in the same words.
QString reportTitle();

// The year closed and the year opened, as a sentence: "2026 yılından 2027
// yılına devir, açılış tarihi 01.01.2027" for 01.01.2027 and for 31.12.2026
// alike; another date as it is, with the year it opens.
QString periodText(const std::optional<QDate>& date);
QString periodText(const Outcome& outcome);
// The same in brief, for a page's foot: "2026 → 2027".
QString periodBrief(const Outcome& outcome);

// One line of the report's head. The carry-over date and the time the report
// was made are dates a workbook keeps as dates; `when` holds them.
struct HeadLine {
    QString label;
    QString value;
    std::optional<QDateTime> when;
    bool dateOnly = false;
};
// Company, period (the carry-over's year and the next), carry-over date,
// both databases, the stock entry options and where they came from, the
// program's version, when the report was made.
std::vector<HeadLine> headLines(const ReportHead& head, const Outcome& outcome);

// The head's lines about the listing: whether it is a draft, how many
// differences remain and where they are listed, a stock that was not
// opened, which price opened each card, what was left behind, and whether
// negative stocks were left unopened.
std::vector<HeadLine> listingHeadLines(const Outcome& outcome);

// A report is a draft, not to be signed, while the target is not found a
// carry-over of the source: differences remain, an opening entry is missing.
bool isDraft(const Outcome& outcome);
QString draftText();  // on every page of a draft
// What the signature block of a draft says instead of being signed.
QString signatureWarning(const Outcome& outcome);
// "Açılış stoğu aktarılmadı: kaynakta 10.403,58 TL stok var" where the
// target opened no stock and the source holds some; none otherwise.
std::optional<QString> noOpeningStockText(const Outcome& outcome);

// The price a card opened with, by its column ("Son alış").
QString priceBasisText(PriceBasis basis);
// What a card or account left behind is worth: the stock at the price it
// would have opened with (rounded to the kuruş; a card without a price adds
// nothing), an account its balance.
std::optional<Millionths> leftBehindValue(const LeftBehindLine& line);
// Their sums: what the new year does not open.
struct LeftBehindTotals {
    ExactSum stock, balances, all;
};
LeftBehindTotals leftBehindTotals(const Listing& listing);

// A card the listing shows apart, under "Eksi stoklu kartlar".
bool hasNegativeStock(const CardLine& card);

// A difference's field in Turkish ("Stok miktarı" for a card's GIREN).
QString fieldLabel(Area area, const QString& field);
// A difference's value as the check wrote it (decimal comma), as a number.
std::optional<double> numberIn(const QString& text);
// The target's value less the source's, where both are numbers.
std::optional<double> differenceAmount(const Difference& difference);

// What a difference's figures are: a card's stock a quantity, the
// movements' and balances' figures amounts of money, anything else text.
enum class DifferenceMeasure {
    Text,
    Amount,
    Quantity
};
DifferenceMeasure differenceMeasure(const Difference& difference);
// What a kind's differences add up to: a quantity or an amount; nothing
// where they hold text or mix both, which do not add up.
std::optional<DifferenceMeasure> differenceSumMeasure(const std::vector<const Difference*>& rows);
// Such a sum named by what it holds: "Miktar farkı", "Tutar farkı (TL)".
QString differenceSumLabel(DifferenceMeasure measure, const QString& currency);
// The sentence of a check that found no difference.
QString noDifferenceText();

// The differences of one kind, in the order the check found them.
struct DifferenceGroup {
    QString label;
    std::vector<const Difference*> rows;
};
// Every kind in the order it first comes.
std::vector<DifferenceGroup> differencesByKind(const std::vector<Difference>& differences);

// The tables' column titles.
QStringList stockListingColumns();
QStringList accountListingColumns();
QStringList differenceColumns();
QStringList leftBehindColumns();
QString leftBehindKind(Area area);
QString inactiveText(const Totals& totals);
QString resultText(const Outcome& outcome);

// The signature block's columns and its roles, in the order they sign.
QStringList signatureColumns();
const QStringList& signatureRoles();

// Amounts and quantities as a Turkish accountant writes them (1.234,50),
// whatever the machine's locale.
const QLocale& reportLocale();

}  // namespace korvat::kontrol
