#pragma once

#include "kontrol/CheckRecord.h"

#include <QString>

// Writes a check as an A4 report in Turkish that an accountant can keep:
// both files, the carry-over date, the options, the summary, every
// difference over as many pages as it takes, page numbers, and when it was
// made. The file is written whole or not at all; throws KontrolError when
// it cannot be written.
void writeCheckPdf(const QString& path, const korvat::kontrol::CheckRecord& record);
