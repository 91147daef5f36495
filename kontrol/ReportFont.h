#pragma once

#include <QString>

namespace korvat::kontrol {

// The family the PDF report is set in: Liberation Sans, whose widths match
// Arial's, so the columns fall where they were laid out on every computer.
// Debian installs it with the package; the Windows programs carry their own
// copy (Windows has none, and Qt's offscreen platform there lists no font at
// all), added here where the platform's font database lacks it. Throws
// KontrolError where it is missing all the same: a report of empty boxes is
// no report. Needs a QGuiApplication.
QString reportFontFamily();

}  // namespace korvat::kontrol
