#pragma once

// What a carry-over is, once for everything that carries one or checks one:
// the columns each transfer copies, the opening stock entry and its price,
// the opening account entry and its sign, which cards get an entry, and how
// a row of the source is found again in the target. The window's transfers,
// the check and the benchmark's lean copy all take their rules from here.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>
#include <span>

namespace korvat::carryover {

// A column a transfer copies through its text form: the field of the
// source's query (`qryGrubu`, `qryStok`, `qryCari`) and the field of the
// target's data set (`Q_Grubu`, `Q_Stok`, `Q_Cari`) it is written to.
struct CopiedColumn {
    const char16_t* source;
    const char16_t* target;
};

// The copied columns in the order they are set, the code first: the groups'
// name, the cards' STOK_KODU, the accounts' CARI_KODU.
std::span<const CopiedColumn> groupColumns();
std::span<const CopiedColumn> cardColumns();
std::span<const CopiedColumn> accountColumns();

// The source names of some copied columns, as a select lists them.
QStringList sourceNames(std::span<const CopiedColumn> columns);

// The code a row is matched by: two rows are the same row when their codes
// are equal after trailing blanks are trimmed. An empty code matches nothing.
QString matchingCode(const QString& code);

// Which cards a stock transfer gives an opening entry: none ("Stok
// bakiyesini aktar" off), every card, or those with a positive stock
// ("Pozitif Stokların bakiyesini aktar").
enum class StockEntries {
    None,
    All,
    PositiveOnly
};
StockEntries stockEntries(bool balances, bool positiveOnly);
bool getsStockEntry(StockEntries entries, double stock);

// The opening stock entry: TURU_ID 8, KAYIT_ID 1, the carry-over day at
// midnight, the card's stock as GIREN, and as FIYAT the first positive of
// the last purchase price, the purchase price and the cost (NULL when none
// is positive).
inline constexpr int kStockEntryType = 8;
inline constexpr int kStockEntryRecord = 1;
QDateTime stockEntryTime(const QDate& day);
// Whether a row of T_STOK_HAREKET is the opening entry a carry-over wrote
// for `day`: by its own marks only, so the product's movements of that day
// (its sales, its other type 8 rows) are never taken for one.
bool isOpeningStockEntry(std::optional<qint64> type, std::optional<qint64> record,
                         const std::optional<QDateTime>& when, const QDate& day);
std::optional<double> openingPrice(std::optional<double> lastPurchase, std::optional<double> purchase,
                                   std::optional<double> cost);

// The opening account entry: a debit balance (or one that is no number)
// opens with TURU_ID 1 and GIREN, a credit balance with TURU_ID 2 and
// CIKAN, both amounts positive and the other one 0; a zero balance opens
// with an entry whose type and amounts are NULL. The account's balance, not
// the old year's debit and credit totals, is what the new year opens with.
inline constexpr int kDebitEntryType = 1;
inline constexpr int kCreditEntryType = 2;
struct OpeningBalance {
    std::optional<int> type;
    std::optional<double> debit;   // GIREN
    std::optional<double> credit;  // CIKAN
};
OpeningBalance openingBalance(double balance);

// The time of day the window's date picker carries, which the opening
// account entries are written with.
inline const QTime kAccountEntryTimeOfDay(21, 57, 33, 446);
// TARIH of the opening account entry of a carry-over made at `carryOver`:
// as the data layer writes a timestamp, to the whole second.
QDateTime accountEntryTime(const QDateTime& carryOver);
// Whether a row of T_DEKONT_HAREKET is the opening entry of the carry-over
// made at `carryOver`: of type 1, 2 or NULL and at its very time; the
// product's own vouchers of the day, at any other time, are not.
bool isOpeningAccountEntry(std::optional<qint64> type, const std::optional<QDateTime>& when,
                           const QDateTime& carryOver);
// The same marks as a statement's condition, with the parameter :tarih
// for stockEntryTime or accountEntryTime.
QString openingStockEntryCondition();
QString openingAccountEntryCondition();

// The fields of an opening entry that a carry-over sets from the source,
// by the names a check reports them under: what mending may set again.
// The rest of an entry (its type 8 and KAYIT_ID, its date) are the marks
// it is found by.
enum class EntryField {
    Quantity,  // GIREN of a stock entry
    Price,     // FIYAT of a stock entry
    Balance,   // GIREN less CIKAN of an account entry
    Type,      // TURU_ID of an account entry
};
QString entryFieldName(EntryField field);
std::optional<EntryField> entryFieldNamed(const QString& name);
// The amounts, by which an entry on another row is known as a row's own.
inline bool isAmount(EntryField field)
{
    return field != EntryField::Type;
}

}  // namespace korvat::carryover
