#pragma once

#include "kontrol/Options.h"
#include "kontrol/Reconciliation.h"

#include <QDateTime>
#include <QString>

namespace korvat::kontrol {

// A check as it is shown and kept: the two databases, what it assumed,
// what it found, and when it was made.
struct CheckRecord {
    QString source;
    QString target;
    // The stock entry options the check went by (the outcome's) and where
    // they came from: the window's come from its last stock transfer of the
    // session, else from the target.
    StockEntries stockEntries = StockEntries::None;
    OptionsOrigin optionsOrigin = OptionsOrigin::Press;
    Outcome outcome;
    QDateTime made;
    // The target's program had rows not yet committed, which the check did not see.
    bool pendingUnseen = false;
};

}  // namespace korvat::kontrol
