#pragma once

#include "data/domain/CarryOver.h"

#include <span>
#include <vector>

class TransferProgress;

namespace korvat {
class DataSet;
class EditableDataSet;
class Field;
}  // namespace korvat

// Sets the target's new rows, field by field in the order the carry-over
// lists them, from the source fields' text forms. Each field is found by its
// name when the transfer starts (the source's) or at the first row (the
// target's) and kept for the rest of the transfer: the fields stay while the
// data sets stay open.
class RowCopy {
public:
    RowCopy(const korvat::DataSet& source, korvat::EditableDataSet& target,
            std::span<const korvat::carryover::CopiedColumn> columns);

    korvat::EditableDataSet& target() { return m_target; }

    void copy();

private:
    korvat::EditableDataSet& m_target;
    std::span<const korvat::carryover::CopiedColumn> m_columns;
    std::vector<korvat::Field*> m_sourceFields;
    std::vector<korvat::Field*> m_targetFields;
};

// Appends a row to the target, sets it from the source, counts it
// and posts it. A row that fails before its post succeeded (a missing field,
// a text the field refuses, a post the target refuses) is dropped before the
// error goes on: left pending, the next append would store it half-filled,
// without its opening entry.
void carryRow(RowCopy& rowCopy, TransferProgress& progress);
