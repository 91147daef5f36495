/*
 * Copies the current source row into a new target row, column by column, as text. carryRow wraps
 * the copy in append, a progress step and a post, and cancels the half-made row if anything
 * throws.
 */
#include "carryover/RowCopy.h"

#include "carryover/TransferProgress.h"
#include "data/sets/EditableDataSet.h"

RowCopy::RowCopy(const korvat::DataSet& source, korvat::EditableDataSet& target,
                 std::span<const korvat::carryover::CopiedColumn> columns)
    : m_target(target), m_columns(columns), m_targetFields(columns.size(), nullptr)
{
    for (const korvat::carryover::CopiedColumn& column : columns)
        m_sourceFields.push_back(&source.fieldByName(column.source));
}

void RowCopy::copy()
{
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        // Target fields are looked up at the first copy, not in the constructor.
        if (!m_targetFields[i])
            m_targetFields[i] = &m_target.fieldByName(m_columns[i].target);
        m_targetFields[i]->setAsString(m_sourceFields[i]->asString());
    }
}

void carryRow(RowCopy& rowCopy, TransferProgress& progress)
{
    korvat::EditableDataSet& target = rowCopy.target();
    target.append();
    try {
        rowCopy.copy();
        // Progress advances before the post, so a failed post still rethrows after the step was
        // counted.
        progress.advance();
        target.post();
    } catch (...) {
        // After a successful post the state has left Insert, so only a row not yet stored is
        // cancelled.
        if (target.state() == korvat::DataSetState::Insert)
            target.cancel();
        throw;
    }
}
