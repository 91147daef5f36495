#pragma once

#include "kontrol/Difference.h"
#include "kontrol/Holdings.h"
#include "kontrol/Options.h"

#include "data/values/RegionalSettings.h"

#include <QDate>
#include <QTime>
#include <cmath>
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
// amounts are, to the millionth (2707500 is not 2707500,001).
class ExactSum {
public:
    void add(double amount) { m_millionths += qint64(std::llround(amount * 1e6)); }
    double value() const { return double(m_millionths) / 1e6; }
    qint64 millionths() const { return m_millionths; }
    bool operator==(const ExactSum&) const = default;

private:
    qint64 m_millionths = 0;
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

    bool stockTotalsEqual() const { return expectedStock == targetStock; }
    double sourceBalance() const { return sourceDebit.value() - sourceCredit.value(); }
    double targetBalance() const { return targetDebit.value() - targetCredit.value(); }
    bool balanceTotalsEqual() const
    {
        return sourceDebit.millionths() - sourceCredit.millionths() ==
               targetDebit.millionths() - targetCredit.millionths();
    }
};

struct Outcome {
    std::optional<QDate> date;  // the carry-over date checked, none when unknown
    Totals totals;
    std::vector<Difference> differences;
    // The stock entry options the check went by, and where they came from.
    StockEntries stockEntries = StockEntries::None;
    OptionsOrigin optionsOrigin = OptionsOrigin::Given;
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
