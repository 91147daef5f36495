#pragma once

#include "data/domain/CarryOver.h"
#include "kontrol/Difference.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace korvat::carryover {

using kontrol::Area;

// Why mending leaves a difference to the operator.
enum class LeftReason {
    DoubledCode,      // the target holds the code twice: which row is the carried one, nothing tells
    NoCode,           // a row without a code has nothing to find it by
    FieldsDiffer,     // a copied field differs: the target's may be the newer one
    UnclearEntry,     // the row has more than one opening entry on the date
    EntryOnWrongRow,  // the row's entry was written on another key
    ExtraEntry,       // an opening entry that no row should have
    TotalDiffers,     // a total differs while every row matches
};
QString leftReasonText(LeftReason reason);

// What mending does for one kind of row, by the source row's code.
struct AreaMending {
    QSet<QString> rowsToCarry;
    QSet<QString> rowsWithEntry;              // of rowsToCarry: those carried with their opening entry
    QHash<QString, qint64> entriesToWrite;    // code -> the target row's key
    QHash<QString, qint64> entriesToCorrect;  // code -> the target row's key

    bool empty() const
    {
        return rowsToCarry.isEmpty() && entriesToWrite.isEmpty() && entriesToCorrect.isEmpty();
    }
    bool wants(const QString& code) const
    {
        return rowsToCarry.contains(code) || entriesToWrite.contains(code) || entriesToCorrect.contains(code);
    }
};

// What mending will do about a check's differences, known before anything
// is written: rows to carry (each with or without its opening entry),
// entries to write, entries to correct, and the differences left to the
// operator with the reason. Nothing is ever deleted.
class MendingPlan {
public:
    // `withEntry` says whether a missing row of an area gets its opening
    // entry when carried (a card by its stock and the options).
    using CarriedWithEntry = std::function<bool(Area, const QString& code)>;

    MendingPlan(const std::vector<kontrol::Difference>& differences, const CarriedWithEntry& withEntry);

    const AreaMending& area(Area area) const { return m_areas[std::size_t(area)]; }

    int rowsToCarry() const;
    int rowsWithEntry() const;
    int entriesToWrite() const;
    int entriesToCorrect() const;
    // The steps of the whole plan: each carried row, entry written or corrected.
    int steps() const { return rowsToCarry() + entriesToWrite() + entriesToCorrect(); }
    bool empty() const { return steps() == 0; }

    const std::map<LeftReason, int>& left() const { return m_left; }
    int leftCount() const;

    // The question asked before mending: each kind with its count.
    QString question(const QLocale& locale) const;

private:
    void plan(const kontrol::Difference& d);
    void planRow(const kontrol::Difference& d);
    void leave(LeftReason reason) { ++m_left[reason]; }
    void leaveRow(const kontrol::Difference& d, LeftReason reason);

    CarriedWithEntry m_withEntry;
    std::array<QSet<QString>, 3> m_doubled;    // codes the target holds twice
    std::array<QSet<QString>, 3> m_leftCodes;  // rows already left to the operator
    std::array<AreaMending, 3> m_areas;
    std::map<LeftReason, int> m_left;
};

// What a mending did; the entries written count those written with carried rows.
struct MendingResult {
    int rowsCarried = 0;
    int entriesWritten = 0;
    int entriesCorrected = 0;

    QString text(const QLocale& locale) const;
};

}  // namespace korvat::carryover
