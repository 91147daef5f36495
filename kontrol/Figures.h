#pragma once

#include "kontrol/Reconciliation.h"

#include <QLocale>
#include <QString>
#include <optional>

namespace korvat::kontrol {

// Numbers of a check as an accountant reads them, in the given locale's
// forms: amounts with thousands separated and two decimals, quantities
// without the tail that adding doubles leaves (to the thousandth at most).
QString amountText(double value, const QLocale& locale = QLocale());
QString quantityText(double value, const QLocale& locale = QLocale());

// The same for a sum, written from its millionths so that no digit of a
// large sum is lost to a double; a sum that is not exact says so.
QString amountText(const ExactSum& sum, const QLocale& locale = QLocale());
QString quantityText(const ExactSum& sum, const QLocale& locale = QLocale());
// Every decimal of a sum to the millionth, trailing zeros dropped, with
// `point` and no thousands separator: the text form of a difference's values.
QString plainText(const ExactSum& sum, QChar point);

// Millionths written in the locale's forms, rounded half away from zero to
// `decimals`, trailing zeros dropped unless `keepZeros`.
QString millionthsText(Millionths millionths, int decimals, bool keepZeros, const QLocale& locale);

// A price as the listing prints it and works with it: as stored, to the
// ten-thousandth at most (so "8,625", never "8,63"), at least two decimals.
QString priceText(double price, const QLocale& locale = QLocale());
// A line's value: the quantity as printed (to the thousandth) times the
// price as printed, rounded half away from zero to the kuruş, in millionths;
// none where the figures are too large to work out exactly.
std::optional<Millionths> lineValue(double quantity, double price);
// The same, as printed ("77,63"), or what a value too large shows.
QString lineValueText(double quantity, double price, const QLocale& locale = QLocale());

// What a sum that is not exact shows in place of its figure.
QString tooLargeText();

// A total's verdict: "eşit" only when the two sums are equal to the
// millionth; else "FARKLI", the difference as it is (never rounded to
// nothing), and whether differing rows of its kind explain it.
QString totalVerdict(const ExactSum& source, const ExactSum& target, bool explained,
                     const QLocale& locale = QLocale());

// The same for two balances given as debit and credit sums.
QString balanceVerdict(const Totals& totals, const QLocale& locale = QLocale());

}  // namespace korvat::kontrol
