#pragma once

namespace korvat {
class FreeStatement;
}

// The amounts of an opening entry, set as the free statement's parameters
// by the carry-over's rules: for a stock entry `giren` and `fiyat` (left
// NULL when no price is positive), for an account entry `giren`, `cikan`
// and `turu_id` (all NULL for a zero balance). Written and corrected
// entries take them alike.
void setStockEntryAmounts(korvat::FreeStatement& qry, double stock, double lastPurchase, double purchase,
                          double cost);
void setAccountEntryAmounts(korvat::FreeStatement& qry, double balance);
