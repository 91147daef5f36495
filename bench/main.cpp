// Benchmark of the stock and account transfers against a floor program that
// issues only the statements the transfers need. One case per process, so
// that the peak resident memory belongs to that case alone; bench/run.sh
// runs the matrix and prints the table.
//
//   korvat_transfer_bench generate <rows> <source.fdb>
//   korvat_transfer_bench run <tool|floor|lean> <embedded|server> <source.fdb> <rows>
//   korvat_transfer_bench pdf <differences> <report.pdf>   (the check report's time)
//   korvat_transfer_bench carry <source.fdb> <target.fdb>  (a whole carry-over kept, for bench/report.sh)
//   korvat_transfer_bench report <source.fdb> <target.fdb> <folder>  (the check, then each form of its report)
#include "bench/FloorTransfer.h"
#include "bench/ProcessMemory.h"
#include "bench/SourceGenerator.h"
#include "bench/WindowTransfer.h"
#include "data/client/ClientCallCounts.h"
#include "data/client/ClientEnvironment.h"
#include "kontrol/CheckRecord.h"
#include "kontrol/Kontrol.h"
#include "kontrol/ReportPdf.h"
#include "kontrol/ReportWorkbook.h"
#include "tools/builder/LoopbackServer.h"
#include "tools/builder/TestDatabase.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>

namespace {

using korvat::test::TestDatabase;

int usage()
{
    std::fprintf(stderr,
                 "usage: korvat_transfer_bench generate <rows> <source.fdb>\n"
                 "       korvat_transfer_bench run <tool|floor|lean> <embedded|server> <source.fdb> <rows>\n"
                 "       korvat_transfer_bench pdf <differences> <report.pdf>\n"
                 "       korvat_transfer_bench carry <source.fdb> <target.fdb>\n"
                 "       korvat_transfer_bench report <source.fdb> <target.fdb> <folder>\n");
    return 2;
}

struct Case {
    QString kind;  // tool, floor (the same statements) or lean
    bool tool() const { return kind == QStringLiteral("tool"); }
    bool server = false;
    QString sourceFile;
    int rows = 0;
};

// Every carried card and account must be in the target with its entry, and
// every entry on a carried card or account; then the check, with the rules
// of a carry-over that the transfers use, must find the target matching.
void verifyTarget(const QString& source, const QString& target, int expected)
{
    TestDatabase db = TestDatabase::attach(target);
    for (const char* table : {"T_STOK", "T_STOK_HAREKET", "T_CARI", "T_DEKONT_HAREKET"}) {
        const qint64 count = db.rowCount(QString::fromLatin1(table));
        if (count != expected)
            throw std::runtime_error(std::string(table) + " holds " + std::to_string(count) +
                                     " rows, expected " + std::to_string(expected));
    }
    const QVariant strays =
        db.scalar(QStringLiteral("select (select count(*) from T_STOK_HAREKET h where not exists "
                                 "(select 1 from T_STOK s where s.STOK_ID = h.STOK_ID)) + "
                                 "(select count(*) from T_DEKONT_HAREKET d where not exists "
                                 "(select 1 from T_CARI c where c.CARI_ID = d.CARI_ID)) from RDB$DATABASE"));
    if (strays.toLongLong() != 0)
        throw std::runtime_error(std::to_string(strays.toLongLong()) + " opening entries on no carried row");
    db.detach();

    // The benchmark carries cards and accounts, not groups.
    korvat::kontrol::Options options;
    options.source = source;
    options.target = target;
    options.stockEntries = korvat::kontrol::StockEntries::All;
    QString progress;
    QTextStream progressStream(&progress);
    const korvat::kontrol::Outcome outcome = korvat::kontrol::checkDatabases(options, progressStream);
    for (const korvat::kontrol::Difference& difference : outcome.differences)
        if (difference.area != korvat::kontrol::Area::Groups)
            throw std::runtime_error(
                "the check finds the target different: " +
                korvat::kontrol::differenceLabel(difference.kind, difference.area).toStdString() + " " +
                difference.code.toStdString());
}

using CallCounts = std::vector<std::pair<const char*, quint64>>;

// The calls made between two readings, by entry point, on one line.
void printCalls(const Case& c, const CallCounts& before, const CallCounts& after)
{
    std::printf("CALLS kind=%s mode=%s n=%d carried=%d", qPrintable(c.kind), c.server ? "server" : "embedded",
                c.rows, 2 * bench::activeRows(c.rows));
    for (std::size_t i = 0; i < after.size(); ++i)
        if (after[i].second != before[i].second)
            std::printf(" %s=%llu", after[i].first,
                        static_cast<unsigned long long>(after[i].second - before[i].second));
    std::printf("\n");
}

struct Measurement {
    double stockSeconds = 0;
    double accountSeconds = 0;
    double processorSeconds = 0;
    qint64 baseline = 0;  // resident bytes just before the transfers
    qint64 peak = 0;
};

// Runs a prepared transfer (the window's or the floor's) and measures it.
template <typename Transfer> Measurement measure(const Case& c, Transfer& transfer)
{
    Measurement m;
    m.baseline = bench::residentBytes();
    const CallCounts before = korvat::client_calls::counts();
    const double processorBefore = bench::processorSeconds();
    const auto timing = transfer.run();
    m.processorSeconds = bench::processorSeconds() - processorBefore;
    m.peak = bench::peakResidentBytes();
    printCalls(c, before, korvat::client_calls::counts());
    m.stockSeconds = timing.stockSeconds;
    m.accountSeconds = timing.accountSeconds;
    return m;
}

// The report of a check that found every one of `cards` cards differing,
// each listed in the stock opening list too: writes it and prints the time
// it took.
int reportPdf(int cards, const QString& path)
{
    korvat::kontrol::CheckRecord record;
    record.source = QStringLiteral("/veri/KAYNAK.FDB");
    record.target = QStringLiteral("/veri/HEDEF.FDB");
    record.stockEntries = korvat::kontrol::StockEntries::All;
    record.made = QDateTime::currentDateTime();
    record.outcome.date = QDate::currentDate();
    record.outcome.totals.cards.source = cards;
    for (int i = 0; i < cards; ++i) {
        korvat::kontrol::Difference difference;
        difference.kind = korvat::kontrol::DifferenceKind::FieldDiffers;
        difference.code = QStringLiteral("STK-%1").arg(i, 6, 10, QLatin1Char('0'));
        difference.name = QStringLiteral("Çaykur Rize Turist 500 gr %1").arg(i);
        difference.field = QStringLiteral("SATIS_FIYATI");
        difference.sourceValue = QStringLiteral("12,5");
        difference.targetValue = QStringLiteral("13,75");
        record.outcome.differences.push_back(difference);
        korvat::kontrol::CardLine card;
        card.code = difference.code;
        card.name =
            i % 7 == 0 ? QStringLiteral("Çaykur Rize Turist Kutu Çay 500 gr Kampanyalı Aile Paketi %1").arg(i)
                       : difference.name;
        card.group = QStringLiteral("Grup %1").arg(i / 50);
        card.unit = i % 3 == 0 ? QStringLiteral("KG") : QStringLiteral("ADET");
        card.quantity = 12.5 * (i % 40);
        card.price = 1234.5 + i;
        record.outcome.listing.cards.push_back(card);
    }
    QElapsedTimer clock;
    clock.start();
    korvat::kontrol::writeReportPdf(
        path, {QStringLiteral("Bench"), record.source, record.target, record.made}, record.outcome);
    std::printf("PDF differences=%d seconds=%.3f bytes=%lld\n", cards, double(clock.nsecsElapsed()) / 1e9,
                static_cast<long long>(QFileInfo(path).size()));
    return 0;
}

// A whole carry-over by the window, groups, stock with balances and
// accounts, into the target (made with the schema where there is none),
// which is kept: a carried pair to time the report on or to check elsewhere.
int carryWhole(const QString& source, const QString& target)
{
    korvat::test::TempFolder folder;
    if (!QFileInfo::exists(target))
        TestDatabase::create(target).detach();
    QElapsedTimer clock;
    clock.start();
    {
        bench::WindowTransfer transfer(source, target, folder.path());
        transfer.open();
        transfer.carryGroups();
        transfer.run();
    }
    std::printf("CARRIED target=%s seconds=%.3f\n", qPrintable(target), double(clock.nsecsElapsed()) / 1e9);
    return 0;
}

// The check of a carried pair, then its report as a workbook and as a PDF,
// each timed apart: the window saves a report of a check it has made.
int timeReport(const QString& source, const QString& target, const QString& folder)
{
    korvat::kontrol::Options options;
    options.source = source;
    options.target = target;
    QString progress;
    QTextStream progressStream(&progress);
    // Wall and processor seconds of each stage: on a busy machine the
    // processor's tell what an idle one would take for a one-thread stage.
    QElapsedTimer clock;
    double processor = bench::processorSeconds();
    const auto stage = [&](const char* name) {
        const double now = bench::processorSeconds();
        std::printf(" %s=%.2f %sCpu=%.2f", name, double(clock.nsecsElapsed()) / 1e9, name, now - processor);
        processor = now;
        clock.restart();
    };
    clock.start();
    std::printf("REPORT");
    const korvat::kontrol::Outcome outcome = korvat::kontrol::checkDatabases(options, progressStream);
    stage("check");
    const korvat::kontrol::ReportHead head{QStringLiteral("Benchmark Market"), source, target};
    korvat::kontrol::writeWorkbook(folder + QStringLiteral("/rapor.xlsx"), head, outcome);
    stage("workbook");
    korvat::kontrol::writeReportPdf(folder + QStringLiteral("/rapor.pdf"), head, outcome);
    stage("pdf");
    std::printf(" differences=%zu peak=%lld\n", outcome.differences.size(),
                static_cast<long long>(bench::peakResidentBytes()));
    return 0;
}

int runCase(const Case& c)
{
    korvat::test::TempFolder folder;
    std::optional<korvat::test::LoopbackServer> server;
    QString source = QFileInfo(c.sourceFile).absoluteFilePath();
    QString target = folder.filePath(QStringLiteral("HEDEF.FDB"));
    if (c.server) {
        server.emplace();
        server->start();
        source = server->remoteName(source);
        target = server->remoteName(server->databasePath(QStringLiteral("HEDEF.FDB")));
    }
    TestDatabase::create(target).detach();

    Measurement m;
    if (c.tool()) {
        bench::WindowTransfer transfer(source, target, folder.path());
        transfer.open();
        m = measure(c, transfer);
        verifyTarget(source, target, bench::activeRows(c.rows));
    } else {
        const auto kind = c.kind == QStringLiteral("lean") ? bench::FloorTransfer::Kind::Lean
                                                           : bench::FloorTransfer::Kind::SameStatements;
        bench::FloorTransfer transfer(kind, source, target,
                                      QDateTime(QDate::currentDate(), QTime(21, 57, 33)));
        transfer.attach();
        m = measure(c, transfer);
        verifyTarget(source, target, bench::activeRows(c.rows));
    }
    std::printf("RESULT kind=%s mode=%s n=%d carried=%d seconds=%.4f stock=%.4f accounts=%.4f cpu=%.4f "
                "baseline=%lld peak=%lld\n",
                qPrintable(c.kind), c.server ? "server" : "embedded", c.rows, 2 * bench::activeRows(c.rows),
                m.stockSeconds + m.accountSeconds, m.stockSeconds, m.accountSeconds, m.processorSeconds,
                static_cast<long long>(m.baseline), static_cast<long long>(m.peak));
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    korvat::prepareClientEnvironment();
    const QStringList args = [&] {
        QStringList list;
        for (int i = 1; i < argc; ++i)
            list << QString::fromLocal8Bit(argv[i]);
        return list;
    }();
    try {
        if (args.size() == 3 && args[0] == QStringLiteral("generate")) {
            QCoreApplication application(argc, argv);
            bench::generateSource(args[2], args[1].toInt());
            return 0;
        }
        if (args.size() == 3 && args[0] == QStringLiteral("pdf")) {
            QApplication application(argc, argv);
            return reportPdf(args[1].toInt(), args[2]);
        }
        if (args.size() == 3 && args[0] == QStringLiteral("carry")) {
            QApplication application(argc, argv);
            return carryWhole(QFileInfo(args[1]).absoluteFilePath(), QFileInfo(args[2]).absoluteFilePath());
        }
        if (args.size() == 4 && args[0] == QStringLiteral("report")) {
            QApplication application(argc, argv);
            return timeReport(QFileInfo(args[1]).absoluteFilePath(), QFileInfo(args[2]).absoluteFilePath(),
                              args[3]);
        }
        if (args.size() == 5 && args[0] == QStringLiteral("run")) {
            Case c;
            c.kind = args[1];
            c.server = args[2] == QStringLiteral("server");
            c.sourceFile = args[3];
            c.rows = args[4].toInt();
            // Both programs call through the loaded table, so counting
            // costs them alike: one relaxed increment per call.
            korvat::client_calls::enable();
            if (!QStringList{QStringLiteral("tool"), QStringLiteral("floor"), QStringLiteral("lean")}
                     .contains(c.kind) ||
                (!c.server && args[2] != QStringLiteral("embedded")) || c.rows <= 0)
                return usage();
            // The floor needs no widgets; the window needs its application.
            std::unique_ptr<QCoreApplication> application;
            if (c.tool())
                application = std::make_unique<QApplication>(argc, argv);
            else
                application = std::make_unique<QCoreApplication>(argc, argv);
            return runCase(c);
        }
        return usage();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "korvat_transfer_bench: %s\n", error.what());
        return 1;
    }
}
