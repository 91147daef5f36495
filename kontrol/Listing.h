#pragma once

#include "kontrol/Difference.h"

#include <QString>
#include <optional>
#include <vector>

namespace korvat::kontrol {

// A carried card as its opening lists it: the source's stock at the
// opening price (no price, no value).
struct CardLine {
    QString code, name, group, unit;
    double quantity = 0;
    std::optional<double> price;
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
};

}  // namespace korvat::kontrol
