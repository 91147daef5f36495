#pragma once

#include "kontrol/Difference.h"
#include "kontrol/Holdings.h"
#include "kontrol/Listing.h"
#include "kontrol/Options.h"

#include "data/values/RegionalSettings.h"

#include <QDate>
#include <QTime>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace korvat::kontrol {

// Counts of one kind of row: in the source, found in the target by code,
// missing there, and found there more often than the source holds them.
struct RowCounts {
    qint64 source = 0;
    qint64 found = 0;
    qint64 missing = 0;
    qint64 extra = 0;
    qint64 targetOnly = 0;  // target rows whose code no source row has (not a difference)
};

// Opening entries the carried rows must have, and those of the date in the target.
struct EntryCounts {
    qint64 expected = 0;
    qint64 found = 0;
    qint64 written = 0;  // the source's rows a carry-over writes one for (a zero balance too)
};

// A sum of amounts kept to the millionth in an integer: the order in which
// rows are added changes nothing, and two sums are equal only when their
// amounts are, to the millionth (2707500 is not 2707500,001). A DOUBLE
// PRECISION column may hold more than that: such a sum is not exact, and no
// sum that is not exact is ever called equal.
class ExactSum {
public:
    static constexpr double kLargest = 1e30;

    void add(double amount)
    {
        if (!std::isfinite(amount) || std::fabs(amount) >= kLargest) {
            m_exact = false;
            return;
        }
        addMillionths(Millionths(std::round(amount * 1e6)));
    }
    // An amount already in millionths (a line's value rounded to the
    // kuruş); none is one too large to have been worked out.
    void add(std::optional<Millionths> amount)
    {
        if (amount)
            addMillionths(*amount);
        else
            m_exact = false;
    }
    bool exact() const { return m_exact; }
    double value() const { return double(m_millionths) / 1e6; }
    Millionths millionths() const { return m_millionths; }
    bool operator==(const ExactSum&) const = default;
    // Both exact and equal to the millionth.
    bool equals(const ExactSum& other) const { return m_exact && other.m_exact && *this == other; }
    ExactSum operator-(const ExactSum& other) const
    {
        ExactSum difference = *this;
        difference.m_exact = m_exact && other.m_exact;
        if (__builtin_sub_overflow(m_millionths, other.m_millionths, &difference.m_millionths))
            difference.m_exact = false;
        return difference;
    }

private:
    void addMillionths(Millionths amount)
    {
        if (__builtin_add_overflow(m_millionths, amount, &m_millionths))
            m_exact = false;
    }

    Millionths m_millionths = 0;
    bool m_exact = true;
};

struct Totals {
    RowCounts groups, cards, accounts;
    EntryCounts stockEntries, accountEntries;
    // Source rows that no transfer carries: cards and accounts not active.
    qint64 inactiveCards = 0, inactiveAccounts = 0;
    // The stock of every active card of the source, whatever the options;
    // the stock of the cards that get an entry under them, which the
    // quantities of the date's opening stock entries must add up to.
    ExactSum sourceStock, expectedStock, targetStock;
    // The source's debit and credit balances against the date's account
    // entries' GIREN and CIKAN; a balance is their difference.
    ExactSum sourceDebit, sourceCredit, targetDebit, targetCredit;
    // A total differs while rows of its kind differ too, which explain it.
    bool stockExplained = false, balanceExplained = false;
    // The stock per unit (the cards' BIRIM): kilograms and pieces are never
    // added together. The source's, the part expected to open and the target's
    // opening entries' quantities.
    struct UnitStock {
        ExactSum source, expected, target;
    };
    std::map<QString, UnitStock> stockByUnit;

    bool stockTotalsEqual() const { return expectedStock.equals(targetStock); }
    ExactSum sourceBalance() const { return sourceDebit - sourceCredit; }
    ExactSum targetBalance() const { return targetDebit - targetCredit; }
    bool balanceTotalsEqual() const { return sourceBalance().equals(targetBalance()); }
};

// What was opened, as an accountant files it: every carried card and
// account, the rows left behind and the stock's value, the sum of the
// lines' values as they are printed (each rounded to the kuruş).
struct Listing {
    std::vector<CardLine> cards;        // by group, then code
    std::vector<AccountLine> accounts;  // by code
    std::vector<LeftBehindLine> leftBehind;
    // The source's active cards' stock at their opening prices, against the
    // target's opening stock entries' quantities at their prices.
    ExactSum sourceValue, targetValue;
};

struct Outcome {
    std::optional<QDate> date;  // the carry-over date checked, none when unknown
    Totals totals;
    std::vector<Difference> differences;
    // The stock entry options the check went by, and where they came from.
    StockEntries stockEntries = StockEntries::None;
    OptionsOrigin optionsOrigin = OptionsOrigin::Given;
    Listing listing;
    // Signs that the target is no carry-over of the source (the two files
    // swapped, say), whatever the rows say: its movements dated before the
    // carry-over date (every one where no date is known) where they
    // outnumber the date's opening entries; no opening entry at all while
    // the source holds stock or balances.
    qint64 earlierMovements = 0;
    bool withoutOpenings = false;

    bool matches() const { return differences.empty() && earlierMovements == 0 && !withoutOpenings; }
};

struct CheckSettings {
    std::optional<QDate> date;
    // Read from the target's opening stock entries when not given.
    std::optional<StockEntries> stockEntries;
    // Who gave `stockEntries`, as the outcome states it.
    OptionsOrigin givenBy = OptionsOrigin::Given;
    // The time of day the opening account entries were written with: the
    // window's date picker's.
    QTime entryTimeOfDay = carryover::kAccountEntryTimeOfDay;
    // How numbers are shown in the differences; text forms are compared
    // under the same settings on both sides, so the choice changes no verdict.
    RegionalSettings display{QLatin1Char(',')};
};

// Checks the target against the source, matching rows by their codes.
Outcome reconcile(const Holdings& source, const Holdings& target, const CheckSettings& settings);

}  // namespace korvat::kontrol
