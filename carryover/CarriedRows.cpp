#include "carryover/CarriedRows.h"

#include "data/domain/CarryOver.h"
#include "data/sets/DataSet.h"

CarriedRows::CarriedRows(const korvat::DataSet& source, const korvat::DataSet& target, const QString& column)
{
    for (const QString& code : target.serverTexts(column)) {
        const QString trimmed = korvat::carryover::matchingCode(code);
        if (!trimmed.isEmpty())
            m_targetCodes.insert(trimmed);
    }
    const QStringList sourceCodes = source.serverTexts(column);
    m_toCarry = int(sourceCodes.size());
    for (const QString& code : sourceCodes)
        if (inTarget(code))
            ++m_alreadyInTarget;
}

bool CarriedRows::inTarget(const QString& code) const
{
    const QString trimmed = korvat::carryover::matchingCode(code);
    return !trimmed.isEmpty() && m_targetCodes.contains(trimmed);
}

void CarriedRows::carryAll()
{
    m_targetCodes.clear();
    m_alreadyInTarget = 0;
}
