#pragma once

#include "kontrol/Holdings.h"
#include "kontrol/Options.h"
#include "kontrol/Reconciliation.h"

#include <QTextStream>

namespace korvat {
class Connection;
}

namespace korvat::kontrol {

enum ExitCode {
    Matches = 0,
    Differs = 1,
    CouldNotCheck = 2
};

// Reads both databases and checks the target against the source; progress
// goes to `progress`. Throws KontrolError when the check cannot be made.
Outcome checkDatabases(const Options& options, QTextStream& progress);

// Checks two databases that the program holds attached (the window's), each
// read in a read-only snapshot of its own, so rows its transactions have not
// committed are not seen. Throws KontrolError when the check cannot be made.
Outcome checkAttached(Connection& source, Connection& target, const CheckSettings& settings,
                      const Progress& progress = {});

// Where a report chosen as `chosen` is written: the file its symbolic links
// lead to, so that a link stays a link. Throws KontrolError, naming the
// report as `what` ("CSV dosyası"), when the name is a folder's, a device's,
// a FIFO's or a socket's: nothing but a file is replaced by a report.
QString reportPlace(const QString& chosen, const QString& what);

// One check: reads both databases, writes the summary and differences to
// `out`, progress and errors to `err`. Returns the program's exit code.
int runKontrol(const Options& options, QTextStream& out, QTextStream& err);

// Parses the arguments after the program name and runs what they ask.
int runCommandLine(const QStringList& arguments, QTextStream& out, QTextStream& err);
// Runs what a parsed command line asks. A PDF asked for needs a QGuiApplication.
int runCommandLine(const CommandLine& commandLine, QTextStream& out, QTextStream& err);

}  // namespace korvat::kontrol
