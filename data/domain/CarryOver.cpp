/*
 * Holds the carry-over rules as stateless functions over constant tables. Three column tables pair
 * each source field with the target field it is written to. The rest of the code decides which
 * cards get an opening stock entry and what price it carries, and what type and amounts an opening
 * account entry takes. It also recognises a written entry again by its type, record and timestamp,
 * both in memory and as SQL text built from the same constants, and maps entry fields to the names
 * a check reports.
 */
#include "data/domain/CarryOver.h"

#include <array>

namespace korvat::carryover {

namespace {

// The target names are written as the transfers have always looked them up;
// field names are found without regard to case.
constexpr std::array<CopiedColumn, 3> kGrubuColumns = {{
    {u"GRUBU", u"grubu"},
    {u"SIRA_NO", u"sira_no"},
    {u"KISA_YOL", u"kisa_yol"},
}};

// The ids, GIREN, CIKAN, ENVANTER, MALIYET, SATIS_FIYATI_2, SON_ALIS and SON_SATIS of T_STOK are
// left out, which is 39 columns less 10.
constexpr std::array<CopiedColumn, 29> kStokColumns = {{
    {u"STOK_KODU", u"Stok_kodu"},
    {u"STOK_ADI", u"stok_adi"},
    {u"GRUBU", u"grubu"},
    {u"EK_MENU", u"ek_menu"},
    {u"SATIS_FIYATI", u"satis_fiyati"},
    {u"ALIS_FIYATI", u"alis_fiyati"},
    {u"SIRA_NO", u"sira_no"},
    {u"RESIM_YERI", u"resim_yeri"},
    {u"BIRIM", u"birim"},
    {u"STOK_TIPI", u"stok_tipi"},
    {u"AKTIFLIK", u"aktiflik"},
    {u"BARKOD", u"barkod"},
    {u"KISA_YOL", u"kisa_yol"},
    {u"KDV", u"kdv"},
    {u"SATIS_ISKONTO", u"satis_iskonto"},
    {u"ALIS_ISKONTO", u"alis_iskonto"},
    {u"A_KDV", u"a_kdv"},
    {u"S_KDV", u"s_kdv"},
    {u"ACIKLAMA", u"aciklama"},
    {u"KAR_MARJI", u"kar_marji"},
    {u"YERLI_URUN_FT", u"yerli_urun_ft"},
    {u"AGIRLIK_TIPI", u"agirlik_tipi"},
    {u"TERAZI_PLU", u"terazi_plu"},
    {u"KRITIK_SEVIYE", u"kritik_seviye"},
    {u"BIRIM_AGIRLIK_FIYAT", u"birim_agirlik_fiyat"},
    {u"AGIRLIK", u"agirlik"},
    {u"KAPMANYA", u"kapmanya"},
    {u"KMP_M", u"kmp_m"},
    {u"KMP_M2", u"kmp_m2"},
}};

// CARI_ID, BORC, ALACAK and BAKIYE of T_CARI are left out, which is 14 columns less 4.
constexpr std::array<CopiedColumn, 10> kCariColumns = {{
    {u"CARI_KODU", u"Cari_kodu"},
    {u"CARI_ADI", u"Cari_adi"},
    {u"TELEFON", u"telefon"},
    {u"TELEFON2", u"telefon2"},
    {u"VERGI_NO", u"vergi_no"},
    {u"VERGI_DAIRESI", u"vergi_dairesi"},
    {u"ADRES", u"adres"},
    {u"ADRES2", u"adres2"},
    {u"ACIKLAMA", u"aciklama"},
    // Carried accounts stay active: without it they are stored with no
    // flag, and the product, like the lower grid, lists active ones only.
    {u"AKTIFLIK", u"aktiflik"},
}};

}  // namespace

// Each of the three functions returns a span over a namespace-scope constexpr array, so the span
// stays valid for the whole program.
std::span<const CopiedColumn> groupColumns()
{
    return kGrubuColumns;
}

std::span<const CopiedColumn> cardColumns()
{
    return kStokColumns;
}

std::span<const CopiedColumn> accountColumns()
{
    return kCariColumns;
}

// Keeps table order, so a select built from the list names the fields in the order they are set.
// An empty span gives an empty list.
QStringList sourceNames(std::span<const CopiedColumn> columns)
{
    QStringList names;
    for (const CopiedColumn& column : columns)
        names << QString::fromUtf16(column.source);
    return names;
}

// Only trailing U+0020 blanks go; tabs and leading blanks stay. For example "AB  " gives "AB", "
// AB" is returned unchanged, and a code of blanks only becomes empty.
QString matchingCode(const QString& code)
{
    qsizetype length = code.size();
    while (length > 0 && code[length - 1] == QLatin1Char(' '))
        --length;
    return code.left(length);
}

// When balances is false, positiveOnly is not looked at, so (false, true) still gives None.
StockEntries stockEntries(bool balances, bool positiveOnly)
{
    if (!balances)
        return StockEntries::None;
    return positiveOnly ? StockEntries::PositiveOnly : StockEntries::All;
}

// A zero or negative stock gets an entry only under All. A NaN stock fails stock > 0, so
// PositiveOnly skips it.
bool getsStockEntry(StockEntries entries, double stock)
{
    return entries == StockEntries::All || (entries == StockEntries::PositiveOnly && stock > 0);
}

QDateTime stockEntryTime(const QDate& day)
{
    return QDateTime(day, QTime(0, 0));
}

// An empty type, record or time never matches, because an empty optional compares unequal to the
// constants.
bool isOpeningStockEntry(std::optional<qint64> type, std::optional<qint64> record,
                         const std::optional<QDateTime>& when, const QDate& day)
{
    // Date and time apart: the same wall-clock value whatever the time zone does at midnight.
    return type == kStockEntryType && record == kStockEntryRecord && when && when->date() == day &&
           when->time() == stockEntryTime(day).time();
}

// Returns the first price that is present and above zero, in this order. For example (0, 12.5, 10)
// gives 12.5, (nullopt, -3, 0) gives nullopt, and a NaN is passed over.
std::optional<double> openingPrice(std::optional<double> lastPurchase, std::optional<double> purchase,
                                   std::optional<double> cost)
{
    for (const std::optional<double>& price : {lastPurchase, purchase, cost})
        if (price && *price > 0)
            return price;
    return std::nullopt;
}

OpeningBalance openingBalance(double balance)
{
    // The negated test is true for a positive balance and also for NaN, so both open as a debit;
    // 150 gives {1, 150, 0}.
    if (!(balance <= 0))
        return {kDebitEntryType, balance, 0.0};
    // A negative balance is flipped so that both amounts stay positive: -40 gives {2, 0, 40}.
    if (balance < 0)
        return {kCreditEntryType, 0.0, -balance};
    // Only 0 or -0.0 reaches here, and it leaves the type and both amounts empty.
    return {};
}

// Drops the milliseconds: a carry-over at 21:57:33.446 gives 21:57:33 on the same date.
QDateTime accountEntryTime(const QDateTime& carryOver)
{
    const QTime time = carryOver.time();
    return QDateTime(carryOver.date(), QTime(time.hour(), time.minute(), time.second()));
}

bool isOpeningAccountEntry(std::optional<qint64> type, const std::optional<QDateTime>& when,
                           const QDateTime& carryOver)
{
    const QDateTime written = accountEntryTime(carryOver);
    // Only carryOver is cut to the second; `when` is compared as it comes. A NULL type counts so
    // that the zero-balance entry written by openingBalance is found too.
    return (!type || *type == kDebitEntryType || *type == kCreditEntryType) && when &&
           when->date() == written.date() && when->time() == written.time();
}

QString openingStockEntryCondition()
{
    // The constants are substituted into the text, while :tarih stays a named parameter for the
    // caller to bind.
    return QStringLiteral("turu_id = %1 and kayit_id = %2 and tarih = :tarih")
        .arg(kStockEntryType)
        .arg(kStockEntryRecord);
}

QString openingAccountEntryCondition()
{
    // The parentheses keep the date test applying to both the typed rows and the NULL-typed ones.
    return QStringLiteral("(turu_id in (%1, %2) or turu_id is null) and tarih = :tarih")
        .arg(kDebitEntryType)
        .arg(kCreditEntryType);
}

namespace {

constexpr std::pair<EntryField, QLatin1StringView> entryFieldNames[] = {
    {EntryField::Quantity, QLatin1StringView("GIREN")},
    {EntryField::Price, QLatin1StringView("FIYAT")},
    {EntryField::Balance, QLatin1StringView("BAKIYE")},
    {EntryField::Type, QLatin1StringView("TURU_ID")},
};

}  // namespace

// Linear search over the four pairs; a field that is not in the table gives an empty string.
QString entryFieldName(EntryField field)
{
    for (const auto& [value, name] : entryFieldNames)
        if (value == field)
            return name;
    return QString();
}

// The match is exact and case-sensitive, so "giren" gives nullopt. Every listed field round-trips
// through entryFieldName.
std::optional<EntryField> entryFieldNamed(const QString& name)
{
    for (const auto& [value, known] : entryFieldNames)
        if (name == known)
            return value;
    return std::nullopt;
}

}  // namespace korvat::carryover
