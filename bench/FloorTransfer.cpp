/*
 * Runs the floor benchmark of the stock and account transfers straight on client-library handles,
 * with no data layer between. `attach()` opens both databases into the shared `Attachments`, and
 * it must be called before `run()`, which dereferences them. For each table, `carryTable` walks
 * the source with one select; per fetched row it takes a key from the target's generator, executes
 * a `MasterInsert` whose copied parameters point into the select's row buffers, then fills and
 * executes the opening entry through a setter that `run()` supplies. `Kind` decides whether the
 * generator and entry statements are prepared once per table or anew for every row. Both tables
 * share one read and one write transaction.
 */
#include "bench/FloorTransfer.h"

#include "bench/RawClient.h"
#include "data/domain/CarryOver.h"
#include "data/domain/Schema.h"
#include "data/sets/ParameterBinding.h"
#include "data/values/SqlParameterScanner.h"
#include "tools/builder/TestDatabase.h"

#include <QElapsedTimer>

#include <array>
#include <optional>

#include <stdexcept>

namespace bench {

// The client library is declared ahead of the two attachments, so it is loaded before either
// attach; members are destroyed in reverse order, so it also outlives both detaches.
struct FloorTransfer::Attachments {
    Attachments(const QString& source, const QString& target)
        : client(ClientLibrary::load()),
          source(*client, source, korvat::test::kTestUser, korvat::test::kTestPassword),
          target(*client, target, korvat::test::kTestUser, korvat::test::kTestPassword)
    {
    }
    std::shared_ptr<ClientLibrary> client;
    Attachment source;
    Attachment target;
};

namespace {

namespace carryover = korvat::carryover;

// The source columns that the transfers copy, by their target column names.
const QStringList kStockCopies = carryover::sourceNames(carryover::cardColumns());
const QStringList kAccountCopies = carryover::sourceNames(carryover::accountColumns());

// Opening-entry inserts whose parameter positions are the indexes that the setters in `run()`
// fill: six for a stock entry, five for an account entry.
const QByteArray kStockEntry =
    "insert into t_stok_hareket (stok_id,turu_id,kayit_id,fiyat,tarih,giren) values (?,?,?,?,?,?)";
const QByteArray kAccountEntry =
    "insert into t_dekont_hareket (cari_id,turu_id,tarih,giren,cikan) values (?,?,?,?,?)";

// Compares the wanted name's Latin-1 bytes exactly with each described alias, so the case must
// match the select's alias. It is a linear scan, which callers run once per table rather than once
// per row.
int columnIndex(DescriptorArea& row, const QString& name)
{
    const QByteArray wanted = name.toLatin1();
    for (int i = 0; i < row.count(); ++i) {
        const XSQLVAR& v = row.var(i);
        if (QByteArray(v.aliasname, v.aliasname_length) == wanted)
            return i;
    }
    throw std::runtime_error("source lacks column " + wanted.toStdString());
}

// A master table's insert with its parameters bound once: copied columns
// read straight from the source row's buffers, the key from `key`, the rest
// NULL.
struct MasterInsert {
    MasterInsert(Attachment& db, Transaction& tr, const QStringList& lines, DescriptorArea& row,
                 const QStringList& copies, const QString& keyName)
        : statement(db)
    {
        // The scanner yields the text sent to the server and the parameter names by position; each
        // upper-cased name then decides whether that parameter is the key, a copied column or
        // NULL.
        const korvat::ScannedStatement scanned = korvat::scanParameters(lines.join(QLatin1Char('\n')));
        statement.prepare(tr, scanned.serverText.toLatin1());
        // Room for as many descriptors as the scanner found names, so describing seldom needs a
        // second pass.
        parameters.reserve(short(scanned.parameterNames.size()));
        statement.describeParameters(parameters);
        for (int i = 0; i < scanned.parameterNames.size(); ++i) {
            const QString name = scanned.parameterNames[i].toUpper();
            if (name == keyName) {
                key = i;
            } else if (copies.contains(name)) {
                XSQLVAR& from = row.var(columnIndex(row, name));
                XSQLVAR& to = parameters.var(i);
                // The low bit, which marks a nullable type in the client's type codes, is masked
                // off. A nullable source column may therefore feed a parameter of the same base
                // type and length, but any other mismatch stops the run.
                if ((from.sqltype & ~1) != (to.sqltype & ~1) || from.sqllen != to.sqllen)
                    throw std::runtime_error("column types differ: " + name.toStdString());
                // The parameter borrows the source row's data and null-indicator buffers, so each
                // fetch into `row` updates this insert without copying; `row` must outlive the
                // insert and keep its buffers.
                to.sqldata = from.sqldata;
                to.sqlind = from.sqlind;
            } else {
                // Bound NULL once here and never touched again for any row.
                parameters.setNull(i);
            }
        }
        if (key < 0)
            throw std::runtime_error("insert lacks its key");
    }

    // Only the key is written per row; every other parameter already points at the current fetched
    // row.
    void insert(Transaction& tr, qint64 keyValue)
    {
        parameters.setInteger(key, keyValue);
        statement.execute(tr, &parameters);
    }

    Statement statement;
    DescriptorArea parameters;
    int key = -1;
};

// One generator value, the statement made and dropped for it.
qint64 nextValue(Attachment& db, Transaction& tr, const QByteArray& sql, DescriptorArea& output)
{
    // A fresh statement is prepared, executed and fetched once for every value, then dropped at
    // scope end: this is the per-row cost that the same-statement floor measures.
    Statement generator(db);
    generator.prepare(tr, sql, &output);
    generator.execute(tr);
    if (!generator.fetch(output))
        throw std::runtime_error("generator gave no row");
    return output.integerAt(0);
}

}  // namespace

FloorTransfer::FloorTransfer(Kind kind, const QString& source, const QString& target,
                             const QDateTime& transferDateTime)
    : m_kind(kind), m_source(source), m_target(target), m_transferDateTime(transferDateTime)
{
}

// Replaces any earlier attachments; the two attaches happen here so that `run()`'s clock does not
// include them.
void FloorTransfer::attach()
{
    m_attachments = std::make_shared<Attachments>(m_source, m_target);
}

namespace {

// One master table carried: for every source row a key from the generator,
// the master insert and the opening entry that `fillEntry` sets from the
// row. Returns the rows carried.
struct TableCarry {
    QStringList select;
    QStringList insert;
    QStringList copies;
    QString keyColumn;
    // A one-row select that advances the target's generator by one and returns the new value.
    QByteArray generatorSql;
    QByteArray entrySql;
    // Descriptors reserved for the select's row; `prepare` widens the area when the select has
    // more columns than this.
    short rowCapacity;
};

// Returns the count of rows fetched and carried. Any failing call throws, and the caller's
// transactions then roll back as they are destroyed.
template <typename FillEntry>
int carryTable(FloorTransfer::Kind kind, Attachment& source, Attachment& target, Transaction& read,
               Transaction& write, const TableCarry& table, FillEntry fillEntry)
{
    DescriptorArea generatorOutput(1);
    // Six slots cover the larger of the two entry inserts.
    DescriptorArea entry(6);
    DescriptorArea row(table.rowCapacity);
    Statement select(source);
    select.prepare(read, table.select.join(QLatin1Char('\n')).toLatin1(), &row);
    // Built only after the select is prepared, because it takes pointers into the row buffers that
    // `prepare` binds.
    MasterInsert master(target, write, table.insert, row, table.copies, table.keyColumn);
    // `fillEntry` resolves its column positions now and returns a per-row setter; that setter
    // reads `row` by reference, so each call sees the current fetch.
    const auto setEntry = fillEntry(row);  // finds its columns once
    Statement entryInsert(target);
    // The lean copy prepares the generator's select and the entry once; the
    // same-statement floor makes them anew for every row.
    const bool lean = kind == FloorTransfer::Kind::Lean;
    std::optional<Statement> generator;
    if (lean) {
        generator.emplace(target);
        generator->prepare(write, table.generatorSql, &generatorOutput);
        entryInsert.prepare(write, table.entrySql);
        entryInsert.describeParameters(entry);
    }
    int carried = 0;
    select.execute(read);
    while (select.fetch(row)) {
        qint64 key = 0;
        if (lean) {
            // The generator's value arrives with the execution, with no separate fetch or close.
            generator->executeSingleton(write, generatorOutput);
            key = generatorOutput.integerAt(0);
        } else {
            key = nextValue(target, write, table.generatorSql, generatorOutput);
        }
        // The master row goes in first; the entry then carries the same key as its first
        // parameter.
        master.insert(write, key);
        if (!lean) {
            // The same handle is re-prepared and its parameters described again on every row, as
            // the same-statement floor requires.
            entryInsert.prepare(write, table.entrySql);
            entryInsert.describeParameters(entry);
        }
        setEntry(entry, key);
        entryInsert.execute(write, &entry);
        ++carried;
    }
    // Closes the cursor only; the statement handle is dropped when `select` leaves scope.
    select.close();
    return carried;
}

}  // namespace

// Carries stock cards, then accounts. The stock phase is committed retaining so that the write
// transaction stays open for the accounts, and the clock restarts between phases so that each time
// covers only its own table.
FloorTiming FloorTransfer::run()
{
    Attachment& source = m_attachments->source;
    Attachment& target = m_attachments->target;
    FloorTiming timing;
    QElapsedTimer clock;
    clock.start();

    // Read-only on the source and read-write on the target, both held until the end of the
    // accounts.
    Transaction read(source, Transaction::Access::ReadOnly);
    Transaction write(target, Transaction::Access::ReadWrite);

    // Stock cards and their opening entries (every card, as with the
    // stock balance box checked and the positive-only box off).
    const ISC_TIMESTAMP day = korvat::encodeTimestamp(carryover::stockEntryTime(m_transferDateTime.date()));
    const TableCarry cards{korvat::schema::stokQuery(),
                           korvat::schema::stokStatements().insert,
                           kStockCopies,
                           QStringLiteral("STOK_ID"),
                           "SELECT GEN_ID(T_STOK_STOK_ID_GEN, 1) FROM RDB$DATABASE",
                           kStockEntry,
                           40};
    timing.cards = carryTable(m_kind, source, target, read, write, cards, [&day](DescriptorArea& row) {
        // Columns are looked up once per table here; the returned setter keeps only their indexes.
        const int onHand = columnIndex(row, QStringLiteral("ENVANTER"));
        const std::array<int, 3> prices = {columnIndex(row, QStringLiteral("SON_ALIS")),
                                           columnIndex(row, QStringLiteral("ALIS_FIYATI")),
                                           columnIndex(row, QStringLiteral("MALIYET"))};
        return [&row, &day, onHand, prices](DescriptorArea& entry, qint64 key) {
            entry.setInteger(0, key);
            entry.setInteger(1, carryover::kStockEntryType);
            entry.setInteger(2, carryover::kStockEntryRecord);
            // `openingPrice` chooses among the three row prices; when it gives no price, the
            // entry's price is NULL.
            if (const std::optional<double> price = carryover::openingPrice(
                    row.doubleAt(prices[0]), row.doubleAt(prices[1]), row.doubleAt(prices[2])))
                entry.setDouble(3, *price);
            else
                entry.setNull(3);
            entry.setTimestamp(4, day);
            // The on-hand quantity goes in with whatever sign it has, zero and negative included.
            entry.setDouble(5, row.doubleAt(onHand));
        };
    });
    write.commitRetaining();
    // Nanoseconds to seconds: 1500000000 ns gives 1.5.
    timing.stockSeconds = double(clock.nsecsElapsed()) / 1e9;
    clock.restart();

    // Accounts and their opening debit or credit entries.
    const ISC_TIMESTAMP when = korvat::encodeTimestamp(m_transferDateTime);
    const TableCarry accounts{korvat::schema::cariQuery(),
                              korvat::schema::cariStatements().insert,
                              kAccountCopies,
                              QStringLiteral("CARI_ID"),
                              "SELECT GEN_ID(T_CARI_CARI_ID_GEN, 1) FROM RDB$DATABASE",
                              kAccountEntry,
                              14};
    timing.accounts = carryTable(m_kind, source, target, read, write, accounts, [&when](DescriptorArea& row) {
        const int balance = columnIndex(row, QStringLiteral("BAKIYE"));
        return [&row, &when, balance](DescriptorArea& entry, qint64 key) {
            entry.setInteger(0, key);
            entry.setTimestamp(2, when);
            // `openingBalance` derives an entry type and a debit or credit amount from the
            // balance, each optional; any part that is absent is written as NULL.
            const carryover::OpeningBalance opening = carryover::openingBalance(row.doubleAt(balance));
            opening.type ? entry.setInteger(1, *opening.type) : entry.setNull(1);
            opening.debit ? entry.setDouble(3, *opening.debit) : entry.setNull(3);
            opening.credit ? entry.setDouble(4, *opening.credit) : entry.setNull(4);
        };
    });
    // Both commits happen before the second time is read, so their cost counts in the account
    // phase.
    write.commit();
    read.commit();
    timing.accountSeconds = double(clock.nsecsElapsed()) / 1e9;
    return timing;
}

}  // namespace bench
