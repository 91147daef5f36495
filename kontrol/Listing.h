#pragma once

#include "kontrol/Difference.h"

#include <QString>
#include <optional>
#include <vector>

namespace korvat::kontrol {

// Millionths of an amount: 128 bits hold every sum of amounts below 10^30
// exactly, far beyond what a NUMERIC column holds.
using Millionths = __int128;

// Which of the card's prices opened it: the first positive of the last
// purchase price, the purchase price and the cost, in that order.
enum class PriceBasis {
    None,
    LastPurchase,
    Purchase,
    Cost
};

// A carried card as its opening lists it: the stock at the opening price
// (no price, no value).
struct CardLine {
    QString code, name, group, unit;
    double quantity = 0;
    std::optional<double> price;
    PriceBasis basis = PriceBasis::None;
};

// A carried account and the opening entry its balance gives.
struct AccountLine {
    QString code, name;
    std::optional<double> debit, credit;
};

// A source card or account that is not active, so never carried.
struct LeftBehindLine {
    Area area = Area::Cards;
    QString code, name;
    double amount = 0;  // the stock or the balance
    // A card's price, as its opening would have had it.
    std::optional<double> price;
    PriceBasis basis = PriceBasis::None;
};

}  // namespace korvat::kontrol
