#pragma once

#include "kontrol/Reconciliation.h"

#include <QLocale>
#include <QString>
#include <vector>

namespace korvat::kontrol {

// One line of a check's summary as the window and the report show it: a
// kind of row or a total, the source's figure, the target's, and the target's
// difference from the source ("0" where they agree).
struct SummaryLine {
    QString label;
    QString source;
    QString target;
    QString difference;
    bool differs = false;
};

// A quantity's label with its unit: "Stok miktarı (KG)", "(birimsiz)" for none.
QString unitLabel(const QString& label, const QString& unit);

// Per kind the rows of the source and the target's rows of their codes; the
// opening entries expected and found on the date; the source's stock, which
// has no target figure; the stock the options expect the date's stock
// entries to open with, against theirs (both per unit); the totals of debit, credit and
// balance.
std::vector<SummaryLine> summaryLines(const Totals& totals, const QLocale& locale = QLocale());

}  // namespace korvat::kontrol
