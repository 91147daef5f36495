#pragma once

#include "data/domain/CarryOver.h"
#include "data/domain/ConnectionSettings.h"

#include <QDate>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <optional>

namespace korvat::kontrol {

// Which cards a stock transfer gave an opening entry.
using StockEntries = carryover::StockEntries;

// Where a check's stock entry options came from: the command line, the
// window's stock transfer of this session, or the target's own entries.
enum class OptionsOrigin {
    Given,
    Press,
    Target
};

// What one run checks, as the command line gives it.
struct Options {
    QString source;
    QString target;
    // The carry-over date; the newest opening entries' date when not given.
    std::optional<QDate> date;
    // Read from the target when not given.
    std::optional<StockEntries> stockEntries;
    // Every difference, UTF-8, when not empty.
    QString csvPath;
    // The report as an Excel workbook, when not empty.
    QString xlsxPath;
    // The report as a PDF, when not empty.
    QString pdfPath;
    // The company or shop the report names, over the program's settings'
    // "FirmaAdi"; the target file's name where neither gives one.
    QString company;
    // Differences printed on standard output; the CSV holds them all.
    int shownDifferences = 20;
    QString clientLibrary;  // the data layer's default when empty
    // Both databases are attached with it: --kullanici and --sifre-dosyasi,
    // else ISC_USER and ISC_PASSWORD, else the product's own, each on its own.
    DatabaseLogin login = connection_settings::defaultLogin();
};

// The command line read: a check to run, or a text to print and an exit code.
struct CommandLine {
    enum class Action {
        Check,
        Help,
        Version,
        Error
    };
    Action action = Action::Error;
    Options options;
    QString text;  // the help, the version line or the error
};

// Reads the arguments after the program name, and the user name and
// password from the environment where the arguments give none.
CommandLine parseCommandLine(const QStringList& arguments,
                             const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

QString helpText();
QString versionText();

}  // namespace korvat::kontrol
