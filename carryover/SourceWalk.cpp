/*
 * Walks the source from its current row, bracketing each wanted row's carry in the scope under a
 * line that names the row.
 */
#include "carryover/SourceWalk.h"

#include "carryover/TransferProgress.h"
#include "carryover/TransferScope.h"
#include "data/sets/DataSet.h"
#include "data/sets/Field.h"

namespace korvat::carryover {

void walkSource(DataSet& source, Field& code, const QString& rowKind, TransferScope& scope,
                TransferProgress& progress, const std::function<bool(const QString& code)>& wanted,
                const std::function<void()>& carry)
{
    // A stop is checked only between rows, so a row that has started is always finished.
    while (!source.eof() && !progress.stopRequested()) {
        const QString rowCode = code.asString();
        if (wanted(rowCode)) {
            // If carry throws, endRow is skipped and the error goes on to the caller.
            scope.beginRow(rowFailureLine(rowKind, rowCode));
            carry();
            scope.endRow();
        }
        // Every row advances, wanted or not.
        source.next();
        progress.betweenRows();
    }
}

}  // namespace korvat::carryover
