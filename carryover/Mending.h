#pragma once

#include "carryover/MendingPlan.h"
#include "carryover/OpeningEntries.h"

class Tdm;
class TransferProgress;
class TransferScope;

namespace korvat::carryover {

// Carries out a mending plan in the target of the data module: walks each
// source query once, carrying the rows the target lacks (with their opening
// entries), writing the entries carried rows lack and correcting those
// whose amounts differ, each row under the line that names it in an error.
// It runs inside a transfer's scope, so it is kept whole or not at all, and
// is committed unless stopped.
class Mending {
public:
    Mending(Tdm& dataModule, const EntryOptions& options);

    // Which missing rows a plan carries with their entry: a card by its
    // stock under the options (the source's cards are read to their end),
    // an account always.
    MendingPlan::CarriedWithEntry carriedWithEntry();

    MendingResult apply(const MendingPlan& plan, TransferScope& scope, TransferProgress& progress);

private:
    void mendArea(Area area, const AreaMending& plan, TransferScope& scope, TransferProgress& progress,
                  MendingResult& result);

    Tdm& m_dm;
    OpeningEntries m_entries;
    QSet<QString> m_cardsWithEntry;
    bool m_cardsRead = false;
};

}  // namespace korvat::carryover
