#include "kontrol/Kontrol.h"

#include "data/domain/CompanyDetails.h"
#include "data/domain/TargetSwap.h"

#include "kontrol/AttachedSnapshot.h"
#include "kontrol/Holdings.h"
#include "kontrol/KontrolError.h"
#include "kontrol/ReadOnlyDatabase.h"
#include "kontrol/Reconciliation.h"
#include "kontrol/Report.h"
#include "kontrol/ReportPdf.h"
#include "kontrol/ReportWorkbook.h"

#include "data/client/ClientLibrary.h"
#include "data/client/Connection.h"
#include "data/values/Errors.h"
#include "data/values/LocalPaths.h"

#include <csignal>
#include <future>
#include <mutex>
#include <optional>

namespace korvat::kontrol {

namespace {

// The client library leaves SIGINT and SIGTERM to the program and then
// swallows them; this program only reads, so their default ending loses
// nothing, and Ctrl+C must still end it.
void restoreTerminationSignals()
{
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

// A database path that is no file's (a FIFO would hold the attach for
// good, a device gets the engine's "Bir dizin"), and one file as both
// source and target, are refused before either is attached.
void refuseUnfitDatabases(const Options& options)
{
    for (const auto& [role, path] : {std::pair{QStringLiteral("Kaynak"), options.source},
                                     std::pair{QStringLiteral("Hedef"), options.target}}) {
        if (!isLocalDatabaseName(path))
            continue;
        if (const QString refusal = databaseFileRefusal(path); !refusal.isEmpty())
            throw KontrolError(QStringLiteral("%1 veritabanı açılmadı: %2").arg(role, refusal));
    }
    if (options.source == options.target)
        throw KontrolError(QStringLiteral("Kaynak ve hedef aynı dosya: %1. Kaynak ve hedef farklı olmalıdır.")
                               .arg(options.source));
    if (isSameFile(options.source, options.target))
        throw KontrolError(QStringLiteral("Kaynak ve hedef aynı dosyanın iki adı: %1 ve %2. Kaynak ve hedef "
                                          "farklı olmalıdır.")
                               .arg(options.source, options.target));
}

// The report files asked for, each where it will be written.
struct ReportPlaces {
    QString csv;
    QString xlsx;
    QString pdf;
};

ReportPlaces reportPlaces(const Options& options)
{
    const auto place = [](const QString& chosen, const QString& what) {
        return chosen.isEmpty() ? QString() : reportPlace(chosen, what);
    };
    return {place(options.csvPath, QStringLiteral("CSV dosyası")),
            place(options.xlsxPath, QStringLiteral("Excel dosyası")),
            place(options.pdfPath, QStringLiteral("PDF dosyası"))};
}

// The company the reports name: the program's settings, as the window keeps
// them, with --firma over the name. The settings' tax office, VKN and address
// are another company's when --firma names a different one: left out then.
ReportHead reportHead(const Options& options)
{
    const CompanyDetails kept = company_settings::read();
    CompanyDetails details = kept;
    if (const QString given = options.company.trimmed(); !given.isEmpty() && given != kept.name) {
        details = CompanyDetails{};
        details.name = given;
        details.currency = kept.currency;
    }
    ReportHead head;
    head.company = companyName(details.name, options.target);
    head.source = options.source;
    head.target = options.target;
    head.details = details;
    return head;
}

}  // namespace

QString reportPlace(const QString& chosen, const QString& what)
{
    const WritePlace place = writePlace(chosen);
    if (!place.refusal.isEmpty())
        throw KontrolError(
            QStringLiteral("%1 yazılmadı: %2. Rapor için bir dosya adı verin.").arg(what, place.refusal));
    return place.path;
}

Outcome checkDatabases(const Options& options, QTextStream& progress)
{
    std::shared_ptr<ClientLibrary> client;
    try {
        client = options.clientLibrary.isEmpty() ? ClientLibrary::load()
                                                 : ClientLibrary::load(options.clientLibrary);
    } catch (const DataError& error) {
        throw KontrolError(
            QStringLiteral("Firebird istemci kütüphanesi yüklenemedi: %1").arg(error.message()));
    }
    restoreTerminationSignals();

    // Both attached before either is read: a target that does not open
    // ends the check before the source's long read.
    ReadOnlyDatabase source(client, options.source, QStringLiteral("Kaynak"), options.login);
    ReadOnlyDatabase target(client, options.target, QStringLiteral("Hedef"), options.login);
    restoreTerminationSignals();

    std::mutex progressLines;
    const auto reporter = [&progress, &progressLines](const QString& role) {
        return [&progress, &progressLines, role](const QString& what, qint64 rows, bool tableDone) {
            if (tableDone)
                return;
            const std::lock_guard lock(progressLines);
            progress << role << ": " << what << ", " << rows << " satır okundu\n";
            progress.flush();
        };
    };
    // Two files, two attachments: read side by side, so a large carry-over
    // takes the longer of the two reads rather than their sum.
    std::future<Holdings> sourceRead =
        std::async(std::launch::async, [&] { return readSource(source, reporter(source.role())); });
    std::optional<Holdings> targetHoldings;
    try {
        targetHoldings = readTarget(target, reporter(target.role()));
    } catch (...) {
        // The source's read ends on its own; its outcome is of no use now.
        sourceRead.wait();
        throw;
    }
    const Holdings sourceHoldings = sourceRead.get();

    CheckSettings settings;
    settings.date = options.date;
    settings.stockEntries = options.stockEntries;
    return reconcile(sourceHoldings, *targetHoldings, settings);
}

Outcome checkAttached(Connection& source, Connection& target, const CheckSettings& settings,
                      const Progress& progress)
{
    AttachedSnapshot sourceSnapshot(source, QStringLiteral("Kaynak"));
    AttachedSnapshot targetSnapshot(target, QStringLiteral("Hedef"));
    const Holdings sourceHoldings = readSource(sourceSnapshot, progress);
    const Holdings targetHoldings = readTarget(targetSnapshot, progress);
    return reconcile(sourceHoldings, targetHoldings, settings);
}

int runKontrol(const Options& options, QTextStream& out, QTextStream& err)
{
    // A restore that a program did not live to finish is finished or undone
    // first: the check reads the database the target's name holds.
    for (const QString& database : {options.source, options.target}) {
        if (const QString recovered = finishInterruptedRestore(database); !recovered.isEmpty()) {
            err << recovered << '\n';
            err.flush();
        }
    }
    try {
        const ReportPlaces reports = reportPlaces(options);
        refuseUnfitDatabases(options);
        const Outcome outcome = checkDatabases(options, err);
        // Each file said as it is written: one written before a later one fails is still there.
        const auto written = [&out](const QString& path) {
            out << "Rapor yazıldı: " << path << '\n';
            out.flush();
        };
        if (!reports.csv.isEmpty()) {
            writeCsv(reports.csv, outcome);
            written(reports.csv);
        }
        const ReportHead head = reportHead(options);
        if (!reports.xlsx.isEmpty()) {
            writeWorkbook(reports.xlsx, head, outcome);
            written(reports.xlsx);
        }
        if (!reports.pdf.isEmpty()) {
            writeReportPdf(reports.pdf, head, outcome);
            written(reports.pdf);
        }
        writeSummary(out, options, outcome);
        writeDifferences(out, outcome, options.shownDifferences, !options.csvPath.isEmpty());
        out.flush();
        return outcome.matches() ? Matches : Differs;
    } catch (const KontrolError& error) {
        out.flush();
        err << "HATA: " << error.message() << '\n';
        err.flush();
        return CouldNotCheck;
    }
}

int runCommandLine(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    return runCommandLine(parseCommandLine(arguments), out, err);
}

int runCommandLine(const CommandLine& commandLine, QTextStream& out, QTextStream& err)
{
    switch (commandLine.action) {
    case CommandLine::Action::Help:
    case CommandLine::Action::Version:
        out << commandLine.text;
        out.flush();
        return Matches;
    case CommandLine::Action::Error:
        err << "HATA: " << commandLine.text << '\n';
        err.flush();
        return CouldNotCheck;
    case CommandLine::Action::Check: break;
    }
    return runKontrol(commandLine.options, out, err);
}

}  // namespace korvat::kontrol
