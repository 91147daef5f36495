/*
 * Finds which source rows the target already holds, so that a repeated carry-over can skip them.
 * lookUp reads both sides under a progress bar that can stop it, then the constructor pairs the
 * rows. A row with a code counts if the target has that code. A row without a code is matched on
 * its copied fields, and each matching target row is used up once. carryAll empties the pairing so
 * every row is carried.
 */
#include "carryover/CarriedRows.h"

#include "carryover/TransferProgress.h"
#include "data/domain/CarryOver.h"
#include "kontrol/PackedValues.h"

#include <QHash>

using korvat::kontrol::Area;
using korvat::kontrol::DatabaseReader;
using korvat::kontrol::MasterRow;

namespace {

// A row's copied fields as a transfer carries them, through their text
// forms, trailing blanks aside: a copy stored in a column of another type
// (a wider number, a CHAR name padded) is still the same row.
QString carriedFields(const QByteArray& packed)
{
    // One fixed decimal comma for both sides, so equal numbers render as equal text.
    static const korvat::RegionalSettings settings{QLatin1Char(',')};
    QStringList texts;
    for (const korvat::FieldValue& value : korvat::kontrol::unpackValues(packed))
        texts.append(korvat::carryover::matchingCode(korvat::kontrol::textForm(value, settings)));
    // Joined with a control character so field boundaries cannot blur: "ab","c" and "a","bc" give
    // different keys.
    return texts.join(QChar(0x1f));
}

}  // namespace

// The count of every source row, found in the target or not.
CarriedRows::CarriedRows(const std::vector<MasterRow>& source, const std::vector<MasterRow>& target)
    : m_toCarry(int(source.size()))
{
    QSet<QByteArray> targetCodes;
    // The target's rows without a code, by their fields, and how many of each.
    QHash<QString, int> uncoded;
    for (const MasterRow& row : target) {
        if (row.code.isEmpty())
            ++uncoded[carriedFields(row.copied)];
        else
            targetCodes.insert(row.code);
    }
    for (const MasterRow& row : source) {
        if (!row.code.isEmpty()) {
            // This is a set lookup, not a consumption: several source rows sharing a code all
            // count if the target holds that code once.
            if (targetCodes.contains(row.code))
                m_sourceKeysInTarget.insert(row.key);
            continue;
        }
        const auto same = uncoded.find(carriedFields(row.copied));
        // A count already at zero means every identical target row is taken. With two identical
        // uncoded target rows and three identical source rows, the third source row is carried.
        if (same == uncoded.end() || *same == 0)
            continue;
        --*same;
        m_sourceKeysInTarget.insert(row.key);
        ++m_withoutCode;
    }
}

std::optional<CarriedRows> CarriedRows::lookUp(DatabaseReader& source, DatabaseReader& target, Area area,
                                               TransferProgress& progress)
{
    namespace kontrol = korvat::kontrol;
    const kontrol::GoOn goOn = [&progress](qint64 rows) {
        progress.reached(int(rows));
        progress.betweenRows();
        // Progress is reported and events are handled between rows. A false return asks the reader
        // to stop.
        return !progress.stopRequested();
    };
    try {
        progress.beginPhase(QStringLiteral("Kaynaktaki kayıtlar okunuyor …"),
                            int(kontrol::countSourceRows(source, area)));
        const std::vector<MasterRow> sourceRows = kontrol::readSourceRows(source, area, {}, goOn);
        // The bar is set to the rows actually read, which can differ from the count taken first.
        progress.reached(int(sourceRows.size()));
        // Checked again, since a stop requested after the reader last asked would otherwise go
        // unnoticed.
        if (progress.stopRequested())
            return std::nullopt;
        progress.beginPhase(QStringLiteral("Hedefteki kayıtlar okunuyor …"),
                            int(kontrol::countTargetRows(target, area)));
        const std::vector<MasterRow> targetRows = kontrol::readTargetRows(target, area, {}, goOn);
        progress.reached(int(targetRows.size()));
        if (progress.stopRequested())
            return std::nullopt;
        return CarriedRows(sourceRows, targetRows);
    } catch (const kontrol::ReadingStopped&) {
        // A stopped read gives the same empty result as a stop seen between the two reads.
        return std::nullopt;
    }
}

void CarriedRows::carryAll()
{
    // m_toCarry is kept, because the number of rows to carry does not change.
    m_sourceKeysInTarget.clear();
    m_withoutCode = 0;
}
