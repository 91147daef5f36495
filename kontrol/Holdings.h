#pragma once

#include "data/values/FieldDef.h"
#include "kontrol/Difference.h"
#include "kontrol/Listing.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace korvat::kontrol {

class DatabaseReader;

// The source names of the columns each transfer copies through their text
// forms, the code first: what the window carries, so what a target must hold.
const QStringList& groupColumns();
const QStringList& cardColumns();
const QStringList& accountColumns();

// A group, card or account.
struct MasterRow {
    qint64 key = 0;
    QByteArray copied;  // packed, the code first
    QByteArray code;    // the code it is matched by, UTF-8
    // Source cards: the stock and the opening entry's price (NULL when none
    // of the three prices is positive); source accounts: the balance.
    double amount = 0;
    std::optional<double> price;
    PriceBasis basis = PriceBasis::None;  // which of the three gave `price`
};

// A row of T_STOK_HAREKET (type 8 only) or T_DEKONT_HAREKET: only the
// columns a carry-over writes, since every other column, the key included,
// belongs to the product and may be named anything.
struct Entry {
    std::optional<qint64> owner;  // STOK_ID or CARI_ID
    std::optional<QDateTime> when;
    FieldValue type;
    FieldValue record;  // KAYIT_ID, stock entries only
    FieldValue price;   // FIYAT, stock entries only
    FieldValue in;      // GIREN
    FieldValue out;     // CIKAN, account entries only
};

// What a check needs of a database: the source's groups, active cards and
// accounts; the target's every group, card and account and its opening entries.
struct Holdings {
    std::vector<MasterRow> groups;
    std::vector<MasterRow> cards;
    std::vector<MasterRow> accounts;
    std::vector<Entry> stockEntries;
    std::vector<Entry> accountEntries;
    // The source's cards and accounts that are not active, left behind.
    qint64 inactiveCards = 0;
    qint64 inactiveAccounts = 0;
    std::vector<LeftBehindLine> leftBehind;
    // The target's stock and account movements of every kind, counted per day.
    std::map<QDate, qint64> movementsByDay;
};

// Told the table being read and the rows read so far, now and then, and
// once more with `tableDone` when a table has been read whole.
using Progress = std::function<void(const QString& what, qint64 rows, bool tableDone)>;

// How many tables readSource and readTarget report as done.
inline constexpr int kSourceTables = 3;
inline constexpr int kTargetTables = 5;

// Asked every thousand rows, with the rows read so far, whether to go on:
// a reading it stops leaves by ReadingStopped, its rows dropped.
using GoOn = std::function<bool(qint64 rows)>;
struct ReadingStopped { };

// The source's cards or accounts that are not active, by code, each with
// what it would have opened with; groups have none.
std::vector<LeftBehindLine> readLeftBehind(DatabaseReader& database, Area area);

Holdings readSource(DatabaseReader& database, const Progress& progress);
// The rows of one kind: the source's that a press carries (every group,
// the active cards and accounts), and every row the target holds, active or
// not; and how many there are, counted apart, for a bar.
std::vector<MasterRow> readSourceRows(DatabaseReader& database, Area area, const Progress& progress = {},
                                      const GoOn& goOn = {});
std::vector<MasterRow> readTargetRows(DatabaseReader& database, Area area, const Progress& progress = {},
                                      const GoOn& goOn = {});
qint64 countSourceRows(DatabaseReader& database, Area area);
qint64 countTargetRows(DatabaseReader& database, Area area);
Holdings readTarget(DatabaseReader& database, const Progress& progress);

}  // namespace korvat::kontrol
