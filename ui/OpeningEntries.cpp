/*
 * Fills an opening entry statement's amount parameters from stock or account figures; each
 * parameter is set only when the carry-over helper yields a value.
 */
#include "ui/OpeningEntries.h"

#include "data/CarryOver.h"
#include "data/FreeStatement.h"

void setStockEntryAmounts(korvat::FreeStatement& qry, double stock, double lastPurchase, double purchase,
                          double cost)
{
    qry.paramByName(QStringLiteral("giren")).setAsFloat(stock);
    // Without a price from openingPrice the "fiyat" parameter is left as it was.
    if (const std::optional<double> fiyat = korvat::carryover::openingPrice(lastPurchase, purchase, cost))
        qry.paramByName(QStringLiteral("fiyat")).setAsFloat(*fiyat);
}

void setAccountEntryAmounts(korvat::FreeStatement& qry, double balance)
{
    const korvat::carryover::OpeningBalance opening = korvat::carryover::openingBalance(balance);
    // Debit, credit and type are each optional; the type is written as the text of its number.
    if (opening.debit)
        qry.paramByName(QStringLiteral("giren")).setAsFloat(*opening.debit);
    if (opening.credit)
        qry.paramByName(QStringLiteral("cikan")).setAsFloat(*opening.credit);
    if (opening.type)
        qry.paramByName(QStringLiteral("turu_id")).setAsString(QString::number(*opening.type));
}
