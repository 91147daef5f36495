/*
 * Reads what a check compares from each database: groups, stock cards and accounts, into MasterRow
 * vectors through DatabaseReader selects built here. The source gives only its active cards and
 * accounts, with their inventory or balance and a card's opening price; its inactive ones go to a
 * separate left-behind list. The target gives every master row, plus its stock opening entries,
 * all account movement rows and a per-day count of movements. A Progress callback hears of long
 * reads, and GoOn can stop them through ReadingStopped.
 */
#include "kontrol/Holdings.h"

#include "data/domain/CarryOver.h"
#include "kontrol/DatabaseReader.h"
#include "kontrol/PackedValues.h"

namespace korvat::kontrol {

namespace {

// Progress is reported every 50000 rows read, then once more, marked finished, when a table is
// done.
constexpr qint64 progressStep = 50000;
// A press waits for its lookup of the rows already carried: a thousand rows
// are read in milliseconds, so a stop asked meanwhile waits no longer.
constexpr qint64 goOnStep = 1000;

QStringList columnList(std::initializer_list<const char*> names)
{
    QStringList list;
    for (const char* name : names)
        list << QString::fromLatin1(name);
    return list;
}

// Example: leading STOK_ID, the card columns and trailing ENVANTER with rest "where AKTIFLIK = 1
// order by 1" give "select STOK_ID,<card columns>,ENVANTER from T_STOK where AKTIFLIK = 1 order by
// 1".
QString selectOf(const QStringList& leading, const QStringList& columns, const QStringList& trailing,
                 const QString& table, const QString& rest = {})
{
    return QStringLiteral("select %1 from %2 %3")
        .arg((leading + columns + trailing).join(QLatin1Char(',')), table, rest);
}

// Reads a master table: optionally its key first, then the copied columns,
// then the source's amounts.
std::vector<MasterRow> readMaster(
    DatabaseReader& database, const QString& table, const QString& keyColumn, const QStringList& columns,
    const QStringList& amounts, const QString& rest, const QString& what, const Progress& progress,
    const GoOn& goOn, const std::function<void(MasterRow&, const SqlDescriptorArea&, int)>& extra = {})
{
    std::vector<MasterRow> rows;
    const bool keyed = !keyColumn.isEmpty();
    const QStringList leading = keyed ? QStringList{keyColumn} : QStringList{};
    // Column 0 is the key when one is asked for, so the copied columns start at 1; otherwise they
    // start at 0.
    const int first = keyed ? 1 : 0;
    database.select(table, selectOf(leading, columns, amounts, table, rest),
                    [&](const SqlDescriptorArea& area) {
                        MasterRow row;
                        // A null key is stored as 0.
                        if (keyed)
                            row.key = integerColumn(area, 0).value_or(0);
                        row.copied = packColumns(area, first, int(columns.size()));
                        // The first copied column is taken as the row's code, passed through the
                        // carry-over's matching rule and kept as UTF-8 bytes, so each column list
                        // must put the code first.
                        row.code = carryover::matchingCode(textColumn(area, first)).toUtf8();
                        // `extra` is given the index just after the copied columns, where the
                        // trailing amount columns begin.
                        if (extra)
                            extra(row, area, first + int(columns.size()));
                        rows.push_back(std::move(row));
                        if (progress && rows.size() % progressStep == 0)
                            progress(what, qint64(rows.size()), false);
                        // The stop question comes every 1000 rows; a false answer throws
                        // ReadingStopped out of the row callback.
                        if (goOn && rows.size() % goOnStep == 0 && !goOn(qint64(rows.size())))
                            throw ReadingStopped();
                    });
    // The finished report comes even for an empty table, with a count of zero.
    if (progress)
        progress(what, qint64(rows.size()), true);
    return rows;
}

// The opening price and the column it came from: the carry-over's own rule
// picks the price, the first positive of the three names its column.
void readOpeningPrice(MasterRow& row, const SqlDescriptorArea& area, int first)
{
    const std::optional<double> prices[] = {numberColumn(area, first), numberColumn(area, first + 1),
                                            numberColumn(area, first + 2)};
    // The price is the carry-over's pick. The basis is then the first of last purchase, purchase
    // and cost that is positive; with no price, the basis is left as it was.
    row.price = carryover::openingPrice(prices[0], prices[1], prices[2]);
    if (!row.price)
        return;
    constexpr PriceBasis bases[] = {PriceBasis::LastPurchase, PriceBasis::Purchase, PriceBasis::Cost};
    for (int i = 0; i < 3; ++i)
        if (prices[i] && *prices[i] > 0) {
            row.basis = bases[i];
            return;
        }
}

qint64 countRows(DatabaseReader& database, const QString& table, const QString& where)
{
    qint64 rows = 0;
    database.select(table, QStringLiteral("select count(*) from %1 %2").arg(table, where),
                    [&](const SqlDescriptorArea& area) { rows = integerColumn(area, 0).value_or(0); });
    return rows;
}

std::vector<Entry> readStockEntries(DatabaseReader& database)
{
    std::vector<Entry> entries;
    // Only rows of carryover::kStockEntryType are read, not the target's whole stock history.
    database.select(QStringLiteral("T_STOK_HAREKET"),
                    QStringLiteral("select STOK_ID, TURU_ID, KAYIT_ID, FIYAT, TARIH, GIREN "
                                   "from T_STOK_HAREKET where TURU_ID = %1")
                        .arg(carryover::kStockEntryType),
                    [&](const SqlDescriptorArea& area) {
                        Entry entry;
                        entry.owner = integerColumn(area, 0);
                        entry.type = valueColumn(area, 1);
                        entry.record = valueColumn(area, 2);
                        entry.price = valueColumn(area, 3);
                        entry.when = timestampColumn(area, 4);
                        entry.in = valueColumn(area, 5);
                        entries.push_back(std::move(entry));
                    });
    return entries;
}

std::vector<Entry> readAccountEntries(DatabaseReader& database)
{
    std::vector<Entry> entries;
    // Every movement row is read, with its type kept on each entry, unlike the stock read, which
    // filters by type in SQL.
    database.select(QStringLiteral("T_DEKONT_HAREKET"),
                    QStringLiteral("select CARI_ID, TURU_ID, TARIH, GIREN, CIKAN from T_DEKONT_HAREKET"),
                    [&](const SqlDescriptorArea& area) {
                        Entry entry;
                        entry.owner = integerColumn(area, 0);
                        entry.type = valueColumn(area, 1);
                        entry.when = timestampColumn(area, 2);
                        entry.in = valueColumn(area, 3);
                        entry.out = valueColumn(area, 4);
                        entries.push_back(std::move(entry));
                    });
    return entries;
}

// How many movements of a table each day holds: a target whose history goes
// back before its openings is a year's working database, not a carry-over.
void countMovementsByDay(DatabaseReader& database, const QString& table, std::map<QDate, qint64>& days)
{
    database.select(table,
                    QStringLiteral("select extract(year from TARIH), extract(month from TARIH), "
                                   "extract(day from TARIH), count(*) from %1 where TARIH is not null "
                                   "group by 1, 2, 3")
                        .arg(table),
                    [&](const SqlDescriptorArea& area) {
                        // A row whose parts make no valid date is skipped. Counts are added, not
                        // set, so calls for several tables sum into one map per day.
                        const QDate day(int(integerColumn(area, 0).value_or(0)),
                                        int(integerColumn(area, 1).value_or(0)),
                                        int(integerColumn(area, 2).value_or(0)));
                        if (day.isValid())
                            days[day] += integerColumn(area, 3).value_or(0);
                    });
}

// The source's rows that are not active: code, name and amount, by code;
// a card's three prices after them give it the price it would have opened with.
void readLeftBehind(DatabaseReader& database, const QString& table, Area area, const QString& columns,
                    std::vector<LeftBehindLine>& rows)
{
    // "is distinct from 1" also takes rows whose AKTIFLIK is null, which "= 1" leaves out, so
    // every row is either carried or left behind. Rows come ordered by their first column, the
    // code.
    database.select(
        table,
        QStringLiteral("select %1 from %2 where AKTIFLIK is distinct from 1 order by 1").arg(columns, table),
        [&](const SqlDescriptorArea& fetched) {
            LeftBehindLine line;
            line.area = area;
            line.code = textColumn(fetched, 0);
            line.name = textColumn(fetched, 1);
            line.amount = numberColumn(fetched, 2).value_or(0);
            if (area == Area::Cards) {
                MasterRow priced;
                // A card's three prices sit after code, name and amount, at columns 3 to 5, and go
                // through the same price rule as a carried card.
                readOpeningPrice(priced, fetched, 3);
                line.price = priced.price;
                line.basis = priced.basis;
            }
            rows.push_back(std::move(line));
        });
}

const QString grubuTable = QStringLiteral("T_GRUBU");
const QString stokTable = QStringLiteral("T_STOK");
const QString cariTable = QStringLiteral("T_CARI");
// The source's cards and accounts that a press carries.
const QString activeRows = QStringLiteral("where AKTIFLIK = 1");

// Accounts, and any value outside the enumerators, map to the account table.
const QString& tableOf(Area area)
{
    switch (area) {
    case Area::Groups: return grubuTable;
    case Area::Cards: return stokTable;
    case Area::Accounts: break;
    }
    return cariTable;
}

}  // namespace

const QStringList& groupColumns()
{
    // Built once, on first call, from the carry-over's own column list; source and target reads
    // both use it, so their copied values line up column by column.
    static const QStringList columns = carryover::sourceNames(carryover::groupColumns());
    return columns;
}

const QStringList& cardColumns()
{
    static const QStringList columns = carryover::sourceNames(carryover::cardColumns());
    return columns;
}

const QStringList& accountColumns()
{
    static const QStringList columns = carryover::sourceNames(carryover::accountColumns());
    return columns;
}

std::vector<MasterRow> readSourceRows(DatabaseReader& database, Area area, const Progress& progress,
                                      const GoOn& goOn)
{
    // Groups are read whole, ordered by key; cards and accounts are read only when active, also
    // ordered by key.
    const QString active = activeRows + QStringLiteral(" order by 1");
    switch (area) {
    case Area::Groups:
        return readMaster(database, grubuTable, QStringLiteral("GRUBU_ID"), groupColumns(), {},
                          QStringLiteral("order by 1"), QStringLiteral("gruplar"), progress, goOn);
    case Area::Cards:
        // After the card columns come ENVANTER, the amount, then the three prices that
        // readOpeningPrice takes from the next index.
        return readMaster(database, stokTable, QStringLiteral("STOK_ID"), cardColumns(),
                          columnList({"ENVANTER", "SON_ALIS", "ALIS_FIYATI", "MALIYET"}), active,
                          QStringLiteral("stok kartları"), progress, goOn,
                          [](MasterRow& row, const SqlDescriptorArea& area, int at) {
                              row.amount = numberColumn(area, at).value_or(0);
                              readOpeningPrice(row, area, at + 1);
                          });
    case Area::Accounts:
        return readMaster(database, cariTable, QStringLiteral("CARI_ID"), accountColumns(),
                          columnList({"BAKIYE"}), active, QStringLiteral("cari hesaplar"), progress, goOn,
                          [](MasterRow& row, const SqlDescriptorArea& area, int at) {
                              row.amount = numberColumn(area, at).value_or(0);
                          });
    }
    return {};
}

std::vector<MasterRow> readTargetRows(DatabaseReader& database, Area area, const Progress& progress,
                                      const GoOn& goOn)
{
    // The target is read with no activity filter and no amounts, since a row carried twice or
    // inactive is itself a difference.
    const QString byKey = QStringLiteral("order by 1");
    switch (area) {
    case Area::Groups:
        return readMaster(database, grubuTable, QStringLiteral("GRUBU_ID"), groupColumns(), {}, byKey,
                          QStringLiteral("gruplar"), progress, goOn);
    case Area::Cards:
        return readMaster(database, stokTable, QStringLiteral("STOK_ID"), cardColumns(), {}, byKey,
                          QStringLiteral("stok kartları"), progress, goOn);
    case Area::Accounts:
        return readMaster(database, cariTable, QStringLiteral("CARI_ID"), accountColumns(), {}, byKey,
                          QStringLiteral("cari hesaplar"), progress, goOn);
    }
    return {};
}

qint64 countSourceRows(DatabaseReader& database, Area area)
{
    // The filter matches readSourceRows: groups are counted whole, cards and accounts only when
    // active.
    return countRows(database, tableOf(area), area == Area::Groups ? QString() : activeRows);
}

qint64 countTargetRows(DatabaseReader& database, Area area)
{
    return countRows(database, tableOf(area), QString());
}

// No GoOn is given to these reads.
Holdings readSource(DatabaseReader& database, const Progress& progress)
{
    Holdings holdings;
    holdings.groups = readSourceRows(database, Area::Groups, progress);
    holdings.cards = readSourceRows(database, Area::Cards, progress);
    holdings.accounts = readSourceRows(database, Area::Accounts, progress);
    holdings.leftBehind = readLeftBehind(database, Area::Cards);
    // Inactive cards are counted before the accounts are appended, so leftBehind lists cards
    // first, then accounts, each by code.
    holdings.inactiveCards = qint64(holdings.leftBehind.size());
    std::vector<LeftBehindLine> accounts = readLeftBehind(database, Area::Accounts);
    holdings.inactiveAccounts = qint64(accounts.size());
    holdings.leftBehind.insert(holdings.leftBehind.end(), std::make_move_iterator(accounts.begin()),
                               std::make_move_iterator(accounts.end()));
    return holdings;
}

std::vector<LeftBehindLine> readLeftBehind(DatabaseReader& database, Area area)
{
    std::vector<LeftBehindLine> rows;
    if (area == Area::Cards)
        readLeftBehind(database, stokTable, Area::Cards,
                       QStringLiteral("STOK_KODU, STOK_ADI, ENVANTER, SON_ALIS, ALIS_FIYATI, MALIYET"), rows);
    else if (area == Area::Accounts)
        readLeftBehind(database, cariTable, Area::Accounts, QStringLiteral("CARI_KODU, CARI_ADI, BAKIYE"),
                       rows);
    return rows;
}

Holdings readTarget(DatabaseReader& database, const Progress& progress)
{
    Holdings holdings;
    holdings.groups = readTargetRows(database, Area::Groups, progress);
    holdings.cards = readTargetRows(database, Area::Cards, progress);
    holdings.accounts = readTargetRows(database, Area::Accounts, progress);
    // The entry reads report only once they finish, with no intermediate progress report or stop
    // check.
    holdings.stockEntries = readStockEntries(database);
    if (progress)
        progress(QStringLiteral("stok hareketleri"), qint64(holdings.stockEntries.size()), true);
    holdings.accountEntries = readAccountEntries(database);
    if (progress)
        progress(QStringLiteral("cari hareketleri"), qint64(holdings.accountEntries.size()), true);
    // Both movement tables add into one map, so a day's count is the sum of its stock and account
    // movements.
    countMovementsByDay(database, QStringLiteral("T_STOK_HAREKET"), holdings.movementsByDay);
    countMovementsByDay(database, QStringLiteral("T_DEKONT_HAREKET"), holdings.movementsByDay);
    return holdings;
}

}  // namespace korvat::kontrol
