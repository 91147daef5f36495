/*
 * Compares the holdings read from a carry-over's source and target databases and gathers every
 * difference into one Outcome. run first pairs groups, cards and accounts by code. It then settles
 * the carry-over date, picks out the target's opening entries of that date, and takes the
 * stock-entry option either from the settings or as read from the target. After that the paired
 * rows claim and check those entries, totals are summed, the target is tested for earlier
 * movements, and the listing is built. Each step writes into m_outcome or into members that later
 * steps read, so the order in run must hold.
 */
#include "kontrol/Reconciliation.h"

#include "data/domain/CarryOver.h"
#include "kontrol/Figures.h"
#include "kontrol/PackedValues.h"

#include <QCollator>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <functional>

namespace korvat::kontrol {

namespace {

// A carried row: the source row and a target row of its code (a further
// copy, when a row was carried twice, pairs with the same source row).
struct Pair {
    // Indexes into one area's source and target row vectors, not row keys.
    int source;
    int target;
};

// NULL or text counts as 0, so a missing quantity adds nothing to a sum and takes nothing off a
// balance.
double numberOf(const FieldValue& value)
{
    if (const auto* integer = std::get_if<qint32>(&value))
        return *integer;
    if (const auto* number = std::get_if<double>(&value))
        return *number;
    return 0;
}

// A double is rounded half away from zero, so 2.5 gives 3 and -2.5 gives -3; a value that is
// neither integer nor double gives nothing.
std::optional<qint64> integerOf(const FieldValue& value)
{
    if (const auto* integer = std::get_if<qint32>(&value))
        return *integer;
    if (const auto* number = std::get_if<double>(&value))
        return qint64(std::llround(*number));
    return std::nullopt;
}

// Holds references to both holdings and the settings, so it must not outlive them; reconcile
// builds and runs it within one call.
class Reconciler {
public:
    Reconciler(const Holdings& source, const Holdings& target, const CheckSettings& settings)
        : m_source(source), m_target(target), m_settings(settings)
    {
    }

    Outcome run()
    {
        m_groupPairs =
            match(Area::Groups, m_source.groups, m_target.groups, groupColumns(), m_outcome.totals.groups);
        m_cardPairs =
            match(Area::Cards, m_source.cards, m_target.cards, cardColumns(), m_outcome.totals.cards);
        m_accountPairs = match(Area::Accounts, m_source.accounts, m_target.accounts, accountColumns(),
                               m_outcome.totals.accounts);
        // Inactive counts are copied from the source unchanged.
        m_outcome.totals.inactiveCards = m_source.inactiveCards;
        m_outcome.totals.inactiveAccounts = m_source.inactiveAccounts;
        // A date given in the settings wins. Otherwise the date is the newest opening day on a
        // carried card or account, which needs the pairs made just above. With no date at all, no
        // entry is taken as an opening.
        m_outcome.date = m_settings.date ? m_settings.date : newestOpeningDate();
        if (m_outcome.date) {
            for (const Entry& entry : m_target.stockEntries)
                if (isOpeningStockEntry(entry, *m_outcome.date))
                    m_stockOpenings.push_back(entry);
            for (const Entry& entry : m_target.accountEntries)
                if (isOpeningAccountEntry(entry, *m_outcome.date))
                    m_accountOpenings.push_back(entry);
        }
        // Options given in the settings are used with their recorded origin. Otherwise they are
        // inferred from the target's openings, so m_stockOpenings must be filled before this
        // point.
        if (m_settings.stockEntries) {
            m_outcome.stockEntries = *m_settings.stockEntries;
            m_outcome.optionsOrigin = m_settings.givenBy;
        } else {
            m_outcome.stockEntries = stockEntriesOfTarget();
            m_outcome.optionsOrigin = OptionsOrigin::Target;
        }
        // The entry checks come after the options are settled, because expectsStockEntry reads
        // m_outcome.stockEntries.
        checkStockEntries();
        checkAccountEntries();
        checkIsCarryOver();
        list();
        // m_outcome is moved out, so a Reconciler is run once.
        return std::move(m_outcome);
    }

private:
    QString text(const FieldValue& value) const { return textForm(value, m_settings.display); }
    QString number(double value) const { return textForm(value, m_settings.display); }
    QString number(const ExactSum& sum) const
    {
        return plainText(sum, m_settings.display.decimalSeparator());
    }

    static QString codeText(const MasterRow& row) { return QString::fromUtf8(row.code); }

    // The name is read from the second packed column; groups have no name and get the empty text.
    QString nameText(Area area, const MasterRow& row) const
    {
        if (area == Area::Groups)
            return QString();
        const std::vector<FieldValue> values = unpackValues(row.copied);
        return values.size() > 1 ? text(values[1]) : QString();
    }

    // With a row given, code and name come from that row and `code` is ignored; with none, `code`
    // is used as given and the name is empty. Callers set further fields on differences.back()
    // right after the call.
    void report(DifferenceKind kind, Area area, const MasterRow* row, QString field = {},
                QString sourceValue = {}, QString targetValue = {}, QString code = {})
    {
        Difference difference;
        difference.kind = kind;
        difference.area = area;
        difference.code = row ? codeText(*row) : std::move(code);
        difference.name = row ? nameText(area, *row) : QString();
        difference.field = std::move(field);
        difference.sourceValue = std::move(sourceValue);
        difference.targetValue = std::move(targetValue);
        m_outcome.differences.push_back(std::move(difference));
    }

    // Pairs source and target rows of the same code: equal rows first, then
    // the rest in key order; what is left over is missing or extra.
    std::vector<Pair> match(Area area, const std::vector<MasterRow>& source,
                            const std::vector<MasterRow>& target, const QStringList& columns,
                            RowCounts& counts)
    {
        // Target row indexes per code, in target order, so the duplicates of a code stay together.
        QHash<QByteArray, std::vector<int>> targetByCode;
        for (int t = 0; t < int(target.size()); ++t)
            targetByCode[target[t].code].push_back(t);
        QHash<QByteArray, std::vector<int>> sourceByCode;
        // codes holds each source code once, in order of first appearance, so differences come out
        // in source order rather than hash order.
        std::vector<QByteArray> codes;
        for (int s = 0; s < int(source.size()); ++s) {
            std::vector<int>& rows = sourceByCode[source[s].code];
            if (rows.empty())
                codes.push_back(source[s].code);
            rows.push_back(s);
        }

        counts.source = qint64(source.size());
        // A target code that the source lacks is only counted as target-only here; it is not
        // reported as a difference.
        for (const MasterRow& row : target)
            if (!sourceByCode.contains(row.code))
                ++counts.targetOnly;
        std::vector<Pair> pairs;
        const Rows rows{area, source, target, columns};
        for (const QByteArray& code : codes)
            matchCode(rows, sourceByCode[code], targetByCode.value(code), counts, pairs);
        return pairs;
    }

    // The rows of one kind being matched.
    struct Rows {
        Area area;
        const std::vector<MasterRow>& source;
        const std::vector<MasterRow>& target;
        const QStringList& columns;
    };

    // Matches the source and target rows of one code (their indexes).
    void matchCode(const Rows& rows, const std::vector<int>& sources, const std::vector<int>& targets,
                   RowCounts& counts, std::vector<Pair>& pairs)
    {
        // targetOf holds, for each source row, an index into `targets` (not into the target
        // vector), or -1 when unpaired.
        std::vector<int> targetOf(sources.size(), -1);
        std::vector<bool> used(targets.size(), false);
        pairEqualRows(rows, sources, targets, targetOf, used);
        // Rows that are not equal are paired in order: the first unpaired source takes the first
        // unused target, and the pair's fields are compared. Example: with sources A and B,
        // targets X and Y, and B equal to X, B takes X first, then A takes Y and is compared with
        // it.
        std::size_t next = 0;
        for (std::size_t s = 0; s < sources.size(); ++s) {
            if (targetOf[s] >= 0)
                continue;
            while (next < targets.size() && used[next])
                ++next;
            // Once the targets run out, the remaining source rows stay unpaired and are reported
            // missing below.
            if (next == targets.size())
                break;
            targetOf[s] = int(next);
            used[next] = true;
            compareFields(rows.area, rows.source[sources[s]], rows.target[targets[next]], rows.columns);
        }
        for (std::size_t s = 0; s < sources.size(); ++s) {
            if (targetOf[s] < 0) {
                ++counts.missing;
                report(DifferenceKind::Missing, rows.area, &rows.source[sources[s]]);
            } else {
                ++counts.found;
                pairs.push_back({sources[s], targets[targetOf[s]]});
            }
        }
        // A target row left unused means the code was carried more than once. It is reported with
        // its key and still paired with the code's last source row, so its entries are checked
        // against that row. sources is never empty here, because codes come from the source rows.
        for (std::size_t t = 0; t < targets.size(); ++t) {
            if (used[t])
                continue;
            ++counts.extra;
            const MasterRow& copy = rows.target[targets[t]];
            report(DifferenceKind::CarriedTwice, rows.area, &copy, QStringLiteral("anahtar"), QString(),
                   QString::number(copy.key));
            pairs.push_back({sources.back(), targets[t]});
        }
    }

    // Equal rows by their packed values, so a code that many rows share (an
    // empty one) costs no more than distinct codes.
    static void pairEqualRows(const Rows& rows, const std::vector<int>& sources,
                              const std::vector<int>& targets, std::vector<int>& targetOf,
                              std::vector<bool>& used)
    {
        // Target rows are keyed by their packed values; the deque hands out identical targets
        // front first, one per equal source row.
        QHash<QByteArray, std::deque<int>> equalRows;
        for (std::size_t t = 0; t < targets.size(); ++t)
            equalRows[rows.target[targets[t]].copied].push_back(int(t));
        for (std::size_t s = 0; s < sources.size(); ++s) {
            const auto found = equalRows.find(rows.source[sources[s]].copied);
            // An empty deque means every target row equal to this one has already been taken.
            if (found == equalRows.end() || found->empty())
                continue;
            targetOf[s] = found->front();
            used[std::size_t(found->front())] = true;
            found->pop_front();
        }
    }

    void compareFields(Area area, const MasterRow& source, const MasterRow& target,
                       const QStringList& columns)
    {
        // Columns are compared by text form, the same equality the packed buffers encode. A
        // changed AKTIFLIK gets its own kind, and each difference is reported against the target
        // row.
        const std::vector<FieldValue> sourceValues = unpackValues(source.copied);
        const std::vector<FieldValue> targetValues = unpackValues(target.copied);
        for (int c = 0; c < int(columns.size()); ++c) {
            const QString expected = text(sourceValues[c]);
            const QString found = text(targetValues[c]);
            if (expected == found)
                continue;
            const bool inactive = columns[c] == QLatin1String("AKTIFLIK");
            report(inactive ? DifferenceKind::Inactive : DifferenceKind::FieldDiffers, area, &target,
                   columns[c], expected, found);
        }
    }

    // An opening entry of the carry-over of `day`, told by its own marks.
    static bool isOpeningStockEntry(const Entry& entry, const QDate& day)
    {
        // The entry's type, KAYIT_ID and date are what mark it as an opening; amounts play no part
        // in this test.
        return carryover::isOpeningStockEntry(integerOf(entry.type), integerOf(entry.record), entry.when,
                                              day);
    }

    bool isOpeningAccountEntry(const Entry& entry, const QDate& day) const
    {
        // Account entries are judged against the day at the configured time of day, while stock
        // entries pass only the day.
        return carryover::isOpeningAccountEntry(integerOf(entry.type), entry.when,
                                                QDateTime(day, m_settings.entryTimeOfDay));
    }

    // The newest day of an opening entry on a carried card or account.
    std::optional<QDate> newestOpeningDate() const
    {
        std::optional<QDate> newest;
        const auto consider = [&newest](const std::vector<Entry>& entries, const QSet<qint64>& keys,
                                        const auto& opening) {
            // Only entries with a date and an owner on a carried key count. The cheap comparison
            // with the newest day so far runs before the opening test, and a later qualifying day
            // replaces it.
            for (const Entry& entry : entries)
                if (entry.when && entry.owner && keys.contains(*entry.owner) &&
                    (!newest || entry.when->date() > *newest) && opening(entry, entry.when->date()))
                    newest = entry.when->date();
        };
        consider(m_target.stockEntries, targetKeys(m_cardPairs, m_target.cards),
                 [](const Entry& entry, const QDate& day) { return isOpeningStockEntry(entry, day); });
        consider(m_target.accountEntries, targetKeys(m_accountPairs, m_target.accounts),
                 [this](const Entry& entry, const QDate& day) { return isOpeningAccountEntry(entry, day); });
        return newest;
    }

    // The options a stock transfer had, read from which carried cards have
    // an opening entry: an entry on a card without a positive stock means
    // every card got one; entries on positive stocks alone, while others
    // lack one, mean positive stocks only.
    StockEntries stockEntriesOfTarget() const
    {
        // Example: carried cards with amounts 5, 0 and 3, with entries only on the cards of 5 and
        // 3. No non-positive card has an entry, but one lacks it, so the result is PositiveOnly.
        // If the card of 0 had an entry too, the result would be All; with no entries at all, it
        // is None. When every carried card is positive, All is returned, because the two options
        // cannot be told apart.
        QSet<qint64> owners;
        for (const Entry& entry : m_stockOpenings)
            if (entry.owner)
                owners.insert(*entry.owner);
        bool any = false, notPositiveWith = false, notPositiveWithout = false;
        for (const Pair& pair : m_cardPairs) {
            const bool positive = m_source.cards[pair.source].amount > 0;
            if (owners.contains(m_target.cards[pair.target].key)) {
                any = true;
                notPositiveWith = notPositiveWith || !positive;
            } else {
                notPositiveWithout = notPositiveWithout || !positive;
            }
        }
        if (!any)
            return StockEntries::None;
        return !notPositiveWith && notPositiveWithout ? StockEntries::PositiveOnly : StockEntries::All;
    }

    static QSet<qint64> targetKeys(const std::vector<Pair>& pairs, const std::vector<MasterRow>& target)
    {
        QSet<qint64> keys;
        for (const Pair& pair : pairs)
            keys.insert(target[pair.target].key);
        return keys;
    }

    // This depends on m_outcome.stockEntries, so it must not be called before run has set it.
    bool expectsStockEntry(const MasterRow& card) const
    {
        return carryover::getsStockEntry(m_outcome.stockEntries, card.amount);
    }

    // What an opening entry holds wrongly for its row.
    struct Fault {
        carryover::EntryField field;
        QString expected;
        QString found;
    };
    using Faults = std::vector<Fault>;

    // What an opening stock entry holds wrongly. Its type, KAYIT_ID and
    // TARIH are the marks it was found by.
    Faults stockEntryFaults(const Entry& entry, const MasterRow& card) const
    {
        Faults faults;
        const auto compare = [&faults](carryover::EntryField field, const QString& expected,
                                       const QString& found) {
            if (expected != found)
                faults.push_back({field, expected, found});
        };
        // Values are compared as text forms, so numbers of different stored types that print alike
        // are equal. A card without a price expects the entry's price to print empty, as a NULL
        // does.
        compare(carryover::EntryField::Quantity, number(card.amount), text(entry.in));
        compare(carryover::EntryField::Price, card.price ? number(*card.price) : QString(),
                text(entry.price));
        return faults;
    }

    // In minus out, where a NULL side counts as 0.
    double balanceOf(const Entry& entry) const { return numberOf(entry.in) - numberOf(entry.out); }

    Faults accountEntryFaults(const Entry& entry, const MasterRow& account) const
    {
        Faults faults;
        const double balance = account.amount;
        // The expected type is the one openingBalance picks for the balance, or the empty text
        // when it picks none. Balances are compared after formatting both sides, so differences
        // beyond the printed precision are not faults.
        const std::optional<int> opening = carryover::openingBalance(balance).type;
        const QString type = opening ? QString::number(*opening) : QString();
        if (number(balanceOf(entry)) != number(balance))
            faults.push_back({carryover::EntryField::Balance, number(balance), number(balanceOf(entry))});
        if (text(entry.type) != type)
            faults.push_back({carryover::EntryField::Type, type, text(entry.type)});
        return faults;
    }

    // Whether a carried row must have an opening entry of the date.
    enum class EntryExpectation {
        None,     // it must have none
        Allowed,  // it may have one (an account opening with nothing)
        Required,
    };

    // What differs between the checks of stock and account entries.
    struct EntryRules {
        Area area;
        QString ownerColumn;   // STOK_ID, CARI_ID
        QString amountColumn;  // what an unclaimed entry is told by
        DifferenceKind wrongAmount;
        std::function<Faults(const Entry&, const MasterRow&)> faults;
        std::function<EntryExpectation(const MasterRow&)> expects;
    };

    // The entries of the date as the carried rows claim them.
    struct EntryClaims {
        QHash<qint64, int> pairOfKey;                  // target key -> pair
        QHash<qint64, std::vector<int>> entriesOfKey;  // target key -> its entries
        std::vector<int> pool;                         // entries no carried row has claimed
        std::vector<int> lacking;                      // pairs without their entry
    };

    // The checks of opening entries shared by stock cards and accounts: each
    // carried row's entries are claimed by its key and compared, a row
    // without one may find it written on another key, and what no row
    // claimed is one too many.
    void checkEntries(const EntryRules& rules, const std::vector<Entry>& entries,
                      const std::vector<Pair>& pairs, const std::vector<MasterRow>& source,
                      const std::vector<MasterRow>& target, EntryCounts& counts)
    {
        // The order matters. Comparing claimed entries fills `lacking` and returns surplus entries
        // to the pool; lacking rows then take fitting entries from that pool; whatever is still
        // left is reported.
        EntryClaims claims = claimEntries(entries, pairs, target, counts);
        compareClaimedEntries(rules, entries, pairs, source, target, counts, claims);
        findLackingEntries(rules, entries, pairs, source, target, claims);
        reportUnclaimedEntries(rules, entries, pairs, target, claims);
    }

    EntryClaims claimEntries(const std::vector<Entry>& entries, const std::vector<Pair>& pairs,
                             const std::vector<MasterRow>& target, EntryCounts& counts) const
    {
        EntryClaims claims;
        for (int p = 0; p < int(pairs.size()); ++p)
            claims.pairOfKey.insert(target[pairs[p].target].key, p);
        for (int e = 0; e < int(entries.size()); ++e) {
            // found counts every opening entry, whether a row claims it or not.
            ++counts.found;
            // An entry is claimed when its owner is a carried row's target key; an entry with no
            // owner or any other owner goes to the pool.
            if (entries[e].owner && claims.pairOfKey.contains(*entries[e].owner))
                claims.entriesOfKey[*entries[e].owner].push_back(e);
            else
                claims.pool.push_back(e);
        }
        return claims;
    }

    void compareClaimedEntries(const EntryRules& rules, const std::vector<Entry>& entries,
                               const std::vector<Pair>& pairs, const std::vector<MasterRow>& source,
                               const std::vector<MasterRow>& target, EntryCounts& counts, EntryClaims& claims)
    {
        for (int p = 0; p < int(pairs.size()); ++p) {
            const MasterRow& row = source[pairs[p].source];
            const MasterRow& carried = target[pairs[p].target];
            const EntryExpectation expectation = rules.expects(row);
            if (expectation == EntryExpectation::Required)
                ++counts.expected;
            // A copy of the list, because the chosen entry is erased from it below.
            std::vector<int> found = claims.entriesOfKey.value(carried.key);
            if (found.empty()) {
                if (expectation == EntryExpectation::Required)
                    claims.lacking.push_back(p);
                continue;
            }
            // A row that must have no entry sends all its entries to the pool, where they are
            // reported as unexpected on it unless a lacking row takes one first.
            if (expectation == EntryExpectation::None) {
                claims.pool.insert(claims.pool.end(), found.begin(), found.end());
                continue;
            }
            // The entry that matches, else the first; any other is one too many.
            auto chosen = std::find_if(found.begin(), found.end(),
                                       [&](int e) { return rules.faults(entries[e], row).empty(); });
            if (chosen == found.end())
                chosen = found.begin();
            for (const Fault& fault : rules.faults(entries[*chosen], row)) {
                // Only a Balance fault uses the area's wrongAmount kind; for cards that kind is
                // EntryDiffers anyway.
                const bool amount = fault.field == carryover::EntryField::Balance;
                report(amount ? rules.wrongAmount : DifferenceKind::EntryDiffers, rules.area, &carried,
                       carryover::entryFieldName(fault.field), fault.expected, fault.found);
                // The difference just reported also records the target key and how many entries
                // this row had on the date.
                m_outcome.differences.back().targetKey = carried.key;
                m_outcome.differences.back().entriesOnDate = int(found.size());
            }
            found.erase(chosen);
            claims.pool.insert(claims.pool.end(), found.begin(), found.end());
        }
    }

    // A row without its entry: written on another key with the row's own
    // amounts, or missing.
    void findLackingEntries(const EntryRules& rules, const std::vector<Entry>& entries,
                            const std::vector<Pair>& pairs, const std::vector<MasterRow>& source,
                            const std::vector<MasterRow>& target, EntryClaims& claims)
    {
        std::vector<int>& pool = claims.pool;
        // Sorting the pool lets lacking rows try entries in their original order, whatever order
        // claiming added them in.
        std::sort(pool.begin(), pool.end());
        for (const int p : claims.lacking) {
            const MasterRow& row = source[pairs[p].source];
            const MasterRow& carried = target[pairs[p].target];
            // An entry fits when none of its faults is an amount. Each entry serves at most one
            // row, because it is erased once taken.
            const auto fitting = std::find_if(pool.begin(), pool.end(), [&](int e) {
                const Faults wrong = rules.faults(entries[e], row);
                return std::none_of(wrong.begin(), wrong.end(),
                                    [](const Fault& fault) { return carryover::isAmount(fault.field); });
            });
            if (fitting == pool.end()) {
                report(DifferenceKind::MissingEntry, rules.area, &carried);
                m_outcome.differences.back().targetKey = carried.key;
                continue;
            }
            const Entry& entry = entries[*fitting];
            report(DifferenceKind::EntryOnWrongRow, rules.area, &carried, rules.ownerColumn,
                   QString::number(carried.key), entry.owner ? QString::number(*entry.owner) : QString());
            pool.erase(fitting);
        }
    }

    // An entry no row claimed is told by what it holds: the movement
    // tables' own key is the product's, not the carry-over's.
    void reportUnclaimedEntries(const EntryRules& rules, const std::vector<Entry>& entries,
                                const std::vector<Pair>& pairs, const std::vector<MasterRow>& target,
                                const EntryClaims& claims)
    {
        // An entry on a carried key is unexpected on that row; an entry on any other key, or with
        // no owner, is a stray shown by its owner column and value. Cards show GIREN as text, and
        // accounts show the in-minus-out balance.
        for (const int e : claims.pool) {
            const Entry& entry = entries[e];
            const QString owner = entry.owner ? QString::number(*entry.owner) : QString();
            const QString amount = rules.area == Area::Cards ? text(entry.in) : number(balanceOf(entry));
            if (entry.owner && claims.pairOfKey.contains(*entry.owner))
                report(DifferenceKind::UnexpectedEntry, rules.area,
                       &target[pairs[claims.pairOfKey[*entry.owner]].target], rules.amountColumn, QString(),
                       amount);
            else
                report(DifferenceKind::StrayEntry, rules.area, nullptr, rules.amountColumn, QString(), amount,
                       rules.ownerColumn + QLatin1Char('=') + owner);
        }
    }

    void checkStockEntries()
    {
        Totals& totals = m_outcome.totals;
        // before marks where this check's differences begin, so anyIn counts only these plus
        // missing and carried-twice rows.
        const std::size_t before = m_outcome.differences.size();
        const EntryRules rules{
            Area::Cards,
            QStringLiteral("STOK_ID"),
            QStringLiteral("GIREN"),
            DifferenceKind::EntryDiffers,
            [this](const Entry& entry, const MasterRow& card) { return stockEntryFaults(entry, card); },
            [this](const MasterRow& card) {
                return expectsStockEntry(card) ? EntryExpectation::Required : EntryExpectation::None;
            },
        };
        checkEntries(rules, m_stockOpenings, m_cardPairs, m_source.cards, m_target.cards,
                     totals.stockEntries);

        // Every source card adds to the source totals of its BIRIM unit; only cards that expect an
        // entry add to the expected totals and the written count.
        for (const MasterRow& card : m_source.cards) {
            Totals::UnitStock& unit =
                totals.stockByUnit[textAt(unpackValues(card.copied), cardColumns(), "BIRIM")];
            totals.sourceStock.add(card.amount);
            unit.source.add(card.amount);
            if (expectsStockEntry(card)) {
                totals.expectedStock.add(card.amount);
                unit.expected.add(card.amount);
                ++totals.stockEntries.written;
            }
        }
        // Target stock is summed from the opening entries and grouped by the unit of the target
        // card each entry names; an owner that names no target card falls under the empty unit.
        QHash<qint64, QString> unitOfKey;
        for (const MasterRow& card : m_target.cards)
            unitOfKey.insert(card.key, textAt(unpackValues(card.copied), cardColumns(), "BIRIM"));
        for (const Entry& entry : m_stockOpenings) {
            totals.targetStock.add(numberOf(entry.in));
            totals.stockByUnit[unitOfKey.value(entry.owner.value_or(0))].target.add(numberOf(entry.in));
        }
        // A differing total is reported only when no row-level difference in the area already
        // accounts for it.
        totals.stockExplained = anyIn(Area::Cards, before);
        if (!totals.stockTotalsEqual() && !totals.stockExplained)
            report(DifferenceKind::TotalDiffers, Area::Cards, nullptr, QStringLiteral("GIREN"),
                   number(totals.expectedStock), number(totals.targetStock), QStringLiteral("(toplam)"));
    }

    void checkAccountEntries()
    {
        Totals& totals = m_outcome.totals;
        const std::size_t before = m_outcome.differences.size();
        const EntryRules rules{
            Area::Accounts,
            QStringLiteral("CARI_ID"),
            QStringLiteral("BAKIYE"),
            DifferenceKind::WrongBalance,
            [this](const Entry& entry, const MasterRow& account) {
                return accountEntryFaults(entry, account);
            },
            // A zero or empty balance may have its entry without amounts,
            // or none where the target refused it.
            [](const MasterRow& account) {
                return account.amount != 0 ? EntryExpectation::Required : EntryExpectation::Allowed;
            },
        };
        checkEntries(rules, m_accountOpenings, m_accountPairs, m_source.accounts, m_target.accounts,
                     totals.accountEntries);

        for (const MasterRow& account : m_source.accounts) {
            // Every source account counts as written and adds its debit or credit as
            // openingBalance splits it; a side left empty adds 0.
            const carryover::OpeningBalance opening = carryover::openingBalance(account.amount);
            totals.sourceDebit.add(opening.debit.value_or(0));
            totals.sourceCredit.add(opening.credit.value_or(0));
            ++totals.accountEntries.written;
        }
        for (const Entry& entry : m_accountOpenings) {
            totals.targetDebit.add(numberOf(entry.in));
            totals.targetCredit.add(numberOf(entry.out));
        }
        totals.balanceExplained = anyIn(Area::Accounts, before);
        if (!totals.balanceTotalsEqual() && !totals.balanceExplained)
            report(DifferenceKind::TotalDiffers, Area::Accounts, nullptr, QStringLiteral("BAKIYE"),
                   number(totals.sourceBalance()), number(totals.targetBalance()),
                   QStringLiteral("(toplam)"));
    }

    // Movements before the date (on every day when there is no date) are earlier movements,
    // flagged only when they outnumber the openings. Example: 3 openings and 5 earlier movements
    // set earlierMovements to 5, while 3 and 3 leave it unset. withoutOpenings is set when there
    // are no openings at all but some source card or account holds a nonzero amount.
    void checkIsCarryOver()
    {
        const qint64 openings = qint64(m_stockOpenings.size() + m_accountOpenings.size());
        qint64 earlier = 0;
        for (const auto& [day, count] : m_target.movementsByDay)
            if (!m_outcome.date || day < *m_outcome.date)
                earlier += count;
        if (earlier > openings)
            m_outcome.earlierMovements = earlier;
        const auto holdsAmount = [](const std::vector<MasterRow>& rows) {
            return std::any_of(rows.begin(), rows.end(),
                               [](const MasterRow& row) { return row.amount != 0; });
        };
        m_outcome.withoutOpenings =
            openings == 0 && (holdsAmount(m_source.cards) || holdsAmount(m_source.accounts));
    }

    QString textAt(const std::vector<FieldValue>& values, const QStringList& columns,
                   const char* column) const
    {
        // An unknown column name, or a value list too short for it, gives the empty text.
        const qsizetype at = columns.indexOf(QLatin1String(column));
        return at >= 0 && at < qsizetype(values.size()) ? text(values[std::size_t(at)]) : QString();
    }

    // The listing is what the target opened: its opening entries of the
    // date and the carried rows they belong to, whatever the source says
    // now (the differences say where the two part). The source's stock value
    // stands beside it in the summary.
    void list()
    {
        Listing& listing = m_outcome.listing;
        // The source value counts only cards that have a price.
        for (const MasterRow& card : m_source.cards)
            if (card.price)
                listing.sourceValue.add(lineValue(card.amount, *card.price));

        // Target rows by key, and the source row each carried one came from.
        const auto byKey = [](const std::vector<MasterRow>& rows) {
            QHash<qint64, int> index;
            for (int at = 0; at < int(rows.size()); ++at)
                index.insert(rows[std::size_t(at)].key, at);
            return index;
        };
        // Key to row index; a repeated key keeps its last row, because insert replaces.
        const QHash<qint64, int> targetCard = byKey(m_target.cards);
        const QHash<qint64, int> targetAccount = byKey(m_target.accounts);
        QHash<int, int> sourceOfCard;
        for (const Pair& pair : m_cardPairs)
            sourceOfCard.insert(pair.target, pair.source);

        listing.cards.reserve(m_stockOpenings.size());
        for (const Entry& entry : m_stockOpenings) {
            CardLine line;
            line.quantity = numberOf(entry.in);
            // A price is set only when it is numeric; a NULL price leaves the line unpriced and
            // out of the target value.
            if (std::holds_alternative<double>(entry.price) || std::holds_alternative<qint32>(entry.price))
                line.price = numberOf(entry.price);
            const auto found = targetCard.constFind(entry.owner.value_or(0));
            if (found != targetCard.cend()) {
                const MasterRow& card = m_target.cards[std::size_t(*found)];
                const std::vector<FieldValue> values = unpackValues(card.copied);
                line.code = codeText(card);
                line.name = textAt(values, cardColumns(), "STOK_ADI");
                line.group = textAt(values, cardColumns(), "GRUBU");
                line.unit = textAt(values, cardColumns(), "BIRIM");
                // The basis comes from the source card the target card was carried from; an
                // unpaired target card leaves it unset.
                if (const auto source = sourceOfCard.constFind(*found); source != sourceOfCard.cend())
                    line.basis = m_source.cards[std::size_t(*source)].basis;
            } else {
                // An entry whose owner is no target card is still listed, under its STOK_ID.
                line.code =
                    QStringLiteral("STOK_ID %1").arg(entry.owner ? QString::number(*entry.owner) : QString());
                line.name = QStringLiteral("(hedefte kartı yok)");
            }
            if (line.price)
                listing.targetValue.add(lineValue(line.quantity, *line.price));
            listing.cards.push_back(std::move(line));
        }
        // Turkish order, as the accountant's own lists run: Ş after S, not after Z.
        QCollator collator{QLocale(QLocale::Turkish, QLocale::Turkey)};
        // Numeric mode orders digit runs by value, so code 2 sorts before code 10.
        collator.setNumericMode(true);
        // Lines are ordered by group, then by code; a stable sort keeps equal lines in entry
        // order.
        std::stable_sort(listing.cards.begin(), listing.cards.end(),
                         [&](const CardLine& a, const CardLine& b) {
                             const int byGroup = collator.compare(a.group, b.group);
                             return byGroup != 0 ? byGroup < 0 : collator.compare(a.code, b.code) < 0;
                         });

        listing.accounts.reserve(m_accountOpenings.size());
        for (const Entry& entry : m_accountOpenings) {
            AccountLine line;
            // A NULL side stays empty here instead of becoming 0.
            const auto amount = [](const FieldValue& value) {
                return std::holds_alternative<double>(value) || std::holds_alternative<qint32>(value)
                           ? std::optional<double>(numberOf(value))
                           : std::nullopt;
            };
            line.debit = amount(entry.in);
            line.credit = amount(entry.out);
            const auto found = targetAccount.constFind(entry.owner.value_or(0));
            if (found != targetAccount.cend()) {
                const MasterRow& account = m_target.accounts[std::size_t(*found)];
                line.code = codeText(account);
                line.name = textAt(unpackValues(account.copied), accountColumns(), "CARI_ADI");
            } else {
                line.code =
                    QStringLiteral("CARI_ID %1").arg(entry.owner ? QString::number(*entry.owner) : QString());
                line.name = QStringLiteral("(hedefte hesabı yok)");
            }
            listing.accounts.push_back(std::move(line));
        }
        std::stable_sort(
            listing.accounts.begin(), listing.accounts.end(),
            [&](const AccountLine& a, const AccountLine& b) { return collator.compare(a.code, b.code) < 0; });
        // What the source left behind is copied into the listing unchanged.
        listing.leftBehind = m_source.leftBehind;
    }

    // Whether the rows of an area differ anywhere, so a differing total says nothing new.
    bool anyIn(Area area, std::size_t entriesFrom) const
    {
        // A difference counts when it is in the area and either came from the entry check (from
        // entriesFrom on) or is a missing or carried-twice row found during matching; earlier
        // field differences do not count.
        for (std::size_t i = 0; i < m_outcome.differences.size(); ++i) {
            const Difference& difference = m_outcome.differences[i];
            if (difference.area == area && (i >= entriesFrom || difference.kind == DifferenceKind::Missing ||
                                            difference.kind == DifferenceKind::CarriedTwice))
                return true;
        }
        return false;
    }

    const Holdings& m_source;
    const Holdings& m_target;
    const CheckSettings& m_settings;
    Outcome m_outcome;
    std::vector<Pair> m_groupPairs, m_cardPairs, m_accountPairs;
    // The target's opening entries of the date checked; every other
    // movement of the date is the product's own.
    std::vector<Entry> m_stockOpenings, m_accountOpenings;
};

}  // namespace

Outcome reconcile(const Holdings& source, const Holdings& target, const CheckSettings& settings)
{
    // Each call builds a fresh Reconciler, so no state carries over from one reconciliation to the
    // next.
    return Reconciler(source, target, settings).run();
}

}  // namespace korvat::kontrol
