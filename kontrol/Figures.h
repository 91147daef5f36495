#pragma once

#include "kontrol/Reconciliation.h"

#include <QLocale>
#include <QString>

namespace korvat::kontrol {

// Numbers of a check as an accountant reads them, in the given locale's
// forms: amounts with thousands separated and two decimals, quantities
// without the tail that adding doubles leaves (to the thousandth at most).
QString amountText(double value, const QLocale& locale = QLocale());
QString quantityText(double value, const QLocale& locale = QLocale());

// A total's verdict: "eşit" only when the two sums are equal to the
// millionth; else "FARKLI", the difference as it is (never rounded to
// nothing), and whether differing rows of its kind explain it.
QString totalVerdict(const ExactSum& source, const ExactSum& target, bool explained,
                     const QLocale& locale = QLocale());

// The same for two balances given as debit and credit sums.
QString balanceVerdict(const Totals& totals, const QLocale& locale = QLocale());

}  // namespace korvat::kontrol
