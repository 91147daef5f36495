#pragma once

#include "kontrol/Reconciliation.h"
#include "kontrol/ReportTexts.h"

#include <QString>

namespace korvat::kontrol {

// The carry-over's report as an Excel workbook: the head and summary on
// "Özet", the opening listings on "Stok Açılış" and "Cari Açılış", every
// difference on "Farklar" with a subtotal per kind, the rows left behind on "Pasif Kayıtlar". Numbers
// are numbers, subtotals SUBTOTAL formulas. The file is replaced only once
// it is written whole. Throws KontrolError when it cannot be written.
void writeWorkbook(const QString& path, const ReportHead& head, const Outcome& outcome);

}  // namespace korvat::kontrol
