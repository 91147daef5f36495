#pragma once

#include "kontrol/Holdings.h"

#include <QSet>
#include <QString>

#include <optional>

class TransferProgress;

namespace korvat::kontrol {
class DatabaseReader;
}

// Which of the rows a press would carry the target already holds: a
// repeated carry-over ("ara devir" after late invoices of the old year, or a
// second press by mistake) would otherwise double every card's stock and
// every account's balance. A row is paired as the check pairs it: by its
// code (trailing blanks trimmed), with every row of the target counting,
// active or not; a row without a code by its copied fields, each target row
// standing for one source row only.
class CarriedRows {
public:
    // `source` holds the rows the press walks, each by its source key;
    // `target` every row of that kind the target holds now.
    CarriedRows(const std::vector<korvat::kontrol::MasterRow>& source,
                const std::vector<korvat::kontrol::MasterRow>& target);

    // Reads the rows of `area` a press walks from `source` and every row of
    // that kind from `target`, and pairs them. Each reading is a step of
    // `progress`, counted first for its bar and asked every thousand rows
    // whether to go on: a large source is read for seconds, and a press
    // stopped meanwhile (the program ends) must not wait for the end of
    // it. Nothing when it was stopped.
    static std::optional<CarriedRows> lookUp(korvat::kontrol::DatabaseReader& source,
                                             korvat::kontrol::DatabaseReader& target,
                                             korvat::kontrol::Area area, TransferProgress& progress);

    int toCarry() const { return m_toCarry; }
    int alreadyInTarget() const { return int(m_sourceKeysInTarget.size()); }
    // Of those, the rows without a code, found by their fields.
    int withoutCodeInTarget() const { return m_withoutCode; }

    // True for the source row of `sourceKey` that the target held when this was made.
    bool inTarget(qint64 sourceKey) const { return m_sourceKeysInTarget.contains(sourceKey); }

    // Every row is carried again, as the operator asked: no row counts as
    // already in the target from now on.
    void carryAll();

private:
    QSet<qint64> m_sourceKeysInTarget;
    int m_toCarry = 0;
    int m_withoutCode = 0;
};
