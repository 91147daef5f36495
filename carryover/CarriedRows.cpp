#include "carryover/CarriedRows.h"

#include <QHash>

using korvat::kontrol::MasterRow;

CarriedRows::CarriedRows(const std::vector<MasterRow>& source, const std::vector<MasterRow>& target)
    : m_toCarry(int(source.size()))
{
    QSet<QByteArray> targetCodes;
    // The target's rows without a code, by their fields, and how many of each.
    QHash<QByteArray, int> uncoded;
    for (const MasterRow& row : target) {
        if (row.code.isEmpty())
            ++uncoded[row.copied];
        else
            targetCodes.insert(row.code);
    }
    for (const MasterRow& row : source) {
        if (!row.code.isEmpty()) {
            if (targetCodes.contains(row.code))
                m_sourceKeysInTarget.insert(row.key);
            continue;
        }
        const auto same = uncoded.find(row.copied);
        if (same == uncoded.end() || *same == 0)
            continue;
        --*same;
        m_sourceKeysInTarget.insert(row.key);
        ++m_withoutCode;
    }
}

void CarriedRows::carryAll()
{
    m_sourceKeysInTarget.clear();
    m_withoutCode = 0;
}
