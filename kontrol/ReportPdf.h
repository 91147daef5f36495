#pragma once

#include "kontrol/Reconciliation.h"
#include "kontrol/ReportTexts.h"

#include <QString>

#include <functional>

namespace korvat::kontrol {

// The carry-over's report as an A4 PDF an accountant files, with the same
// content as the workbook: the head, the summary with the stock's value and
// its quantities per unit, every carried card by group with subtotals,
// every carried account, the differences by kind with subtotals (a kind of
// more than `kListedDifferences` rows summed up rather than listed), the
// rows left behind, and the signature lines; "Sayfa n / N" on every page.
// Needs a QGuiApplication. The file is written whole or not at all; throws
// KontrolError when it cannot be written.
// `progress` is told each page as it is done: first while the pages are
// counted (`pages` 0), then while they are painted ("page of pages").
using PdfProgress = std::function<void(int page, int pages)>;
void writeReportPdf(const QString& path, const ReportHead& head, const Outcome& outcome,
                    bool pendingUnseen = false, const PdfProgress& progress = {});

constexpr int kListedDifferences = 200;

}  // namespace korvat::kontrol
