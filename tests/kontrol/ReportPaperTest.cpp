// The report as it goes on paper: its head's period and company, the
// workbook's print set-up, and what the program says of the files it wrote.
#include "kontrol/Kontrol.h"
#include "kontrol/ReportPdf.h"
#include "kontrol/ReportTexts.h"
#include "tests/fixtures/TestWorkspace.h"
#include "tests/kontrol/CarriedDatabases.h"
#include "tests/kontrol/KeptSettings.h"
#include "tests/kontrol/ProgramRun.h"
#include "tests/kontrol/ReportReaders.h"

#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTextStream>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using korvat::test::ProgramRun;

// The program with the settings of the test's own.
ProgramRun runProgram(const QStringList& arguments, const korvat::test::KeptSettings& settings)
{
    return korvat::test::runProgram(arguments, settings.environment());
}

// How the workbook goes on paper, as openpyxl reads it (read_print_setup.py).
QJsonObject printSetup(const QString& workbook)
{
    return korvat::test::pythonFacts(QStringLiteral(KORVAT_READ_PRINT_SETUP), workbook);
}

// The year closed and the year opened: 01.01 and 31.12 open a year alike.
TEST(PeriodTextTest, namesTheYearClosedAndTheYearOpened)
{
    using korvat::kontrol::periodText;
    EXPECT_EQ(periodText(QDate(2027, 1, 1)), u"2026 yılından 2027 yılına devir, açılış tarihi 01.01.2027"_s);
    EXPECT_EQ(periodText(QDate(2026, 12, 31)),
              u"2026 yılından 2027 yılına devir, açılış tarihi 31.12.2026"_s);
    EXPECT_EQ(periodText(QDate(2027, 3, 15)), u"2027 yılı açılışı, devir tarihi 15.03.2027"_s);
}

class ReportPaperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        korvat::test::createCarryOverSource(workspace.sourcePath);
        korvat::test::createCarriedTarget(workspace.sourcePath, workspace.targetPath);
    }

    QString file(const QString& name) const { return workspace.folder.filePath(name); }

    // What the window keeps in the program's settings.
    void keepCompany(const korvat::CompanyDetails& details)
    {
        settings.setValue(u"FirmaAdi"_s, details.name);
        settings.setValue(u"FirmaVergiDairesi"_s, details.taxOffice);
        settings.setValue(u"FirmaVergiNo"_s, details.taxNumber);
        settings.setValue(u"FirmaAdresi"_s, details.address);
        settings.setValue(u"FirmaParaBirimi"_s, details.currency);
    }

    korvat::test::TestWorkspace workspace;
    korvat::test::KeptSettings settings{workspace.path(u"ayarlar"_s)};
};

// Korvat_Kontrol names the company the window kept, with its tax office,
// VKN, address and currency; --firma names another, without the kept one's
// tax details.
TEST_F(ReportPaperTest, theHeadNamesTheCompanyTheSettingsKeepUnlessAnotherIsGiven)
{
    keepCompany(
        {u"Işık Gıda Ltd. Şti."_s, u"Kadıköy"_s, u"4810012345"_s, u"Moda Cad. 12, İstanbul"_s, u"TL"_s});
    const QString pdf = file(u"rapor.pdf"_s);

    const ProgramRun kept =
        runProgram({u"--pdf"_s, pdf, workspace.sourcePath, workspace.targetPath}, settings);
    ASSERT_EQ(kept.exitCode, 0) << kept.out.toStdString() << kept.err.toStdString();
    QString report = korvat::test::pdfText(pdf);
    EXPECT_TRUE(report.contains(QRegularExpression(u"Firma / mağaza:\\s+Işık Gıda Ltd\\. Şti\\."_s)))
        << report.toStdString();
    EXPECT_TRUE(report.contains(QRegularExpression(u"Vergi dairesi / VKN:\\s+Kadıköy / 4810012345"_s)));
    EXPECT_TRUE(report.contains(QRegularExpression(u"Adres:\\s+Moda Cad\\. 12, İstanbul"_s)));
    EXPECT_TRUE(report.contains(QRegularExpression(u"Para birimi:\\s+TL"_s)));
    EXPECT_TRUE(report.contains(
        QRegularExpression(u"Dönem:\\s+2026 yılından 2027 yılına devir, açılış tarihi 01\\.01\\.2027"_s)));

    const ProgramRun given = runProgram(
        {u"--firma"_s, u"Öztürk Gıda"_s, u"--pdf"_s, pdf, workspace.sourcePath, workspace.targetPath},
        settings);
    ASSERT_EQ(given.exitCode, 0) << given.out.toStdString() << given.err.toStdString();
    report = korvat::test::pdfText(pdf);
    EXPECT_TRUE(report.contains(QRegularExpression(u"Firma / mağaza:\\s+Öztürk Gıda\\s*\\n"_s)))
        << report.toStdString();
    EXPECT_FALSE(report.contains(u"4810012345"_s));
    EXPECT_FALSE(report.contains(u"Işık"_s));
}

// Every sheet prints as wide as the page, its table's titles on every page,
// the company and the report's title above, "Sayfa n / N" and the date
// below; the wide listing on its side. Each role signs in a box of its own.
// A stock difference is a quantity, summed as "Miktar farkı".
TEST_F(ReportPaperTest, theWorkbookPrintsEverySheetWithTitlesHeaderAndFooter)
{
    keepCompany({u"Işık & Oğulları"_s, {}, {}, {}, u"TL"_s});
    {
        korvat::test::TestDatabase target = workspace.attachTarget();
        target.exec(u"update T_STOK_HAREKET set GIREN = 9 where STOK_ID = ?"_s,
                    {korvat::test::targetKey(target, u"T_STOK"_s, u"ÇY-01"_s)});
    }
    // A name that widens the listing past an upright page.
    {
        korvat::test::TestDatabase source = korvat::test::TestDatabase::attach(workspace.sourcePath);
        source.exec(u"update T_STOK set STOK_ADI = ? where STOK_KODU = 'SU-05'"_s,
                    {u"Doğal kaynak suyu, cam şişe, altılı koli, iadeli"_s});
        korvat::test::TestDatabase target = workspace.attachTarget();
        target.exec(u"update T_STOK set STOK_ADI = ? where STOK_KODU = 'SU-05'"_s,
                    {u"Doğal kaynak suyu, cam şişe, altılı koli, iadeli"_s});
    }
    const QString workbook = file(u"rapor.xlsx"_s);
    const ProgramRun run = runProgram(
        {u"--stok-bakiyesi"_s, u"--xlsx"_s, workbook, workspace.sourcePath, workspace.targetPath}, settings);
    ASSERT_EQ(run.exitCode, 1) << run.out.toStdString() << run.err.toStdString();
    const QJsonObject facts = printSetup(workbook);
    ASSERT_FALSE(facts.contains(u"error"_s)) << facts[u"error"_s].toString().toStdString();

    const QJsonObject sheets = facts[u"sheets"_s].toObject();
    ASSERT_EQ(sheets.size(), 5);
    const QString today = QDate::currentDate().toString(u"dd.MM.yyyy"_s);
    for (auto sheet = sheets.begin(); sheet != sheets.end(); ++sheet) {
        const QJsonObject setup = sheet.value().toObject();
        const std::string name = sheet.key().toStdString();
        EXPECT_TRUE(setup[u"fitToPage"_s].toBool()) << name;
        EXPECT_EQ(setup[u"fitToWidth"_s].toInt(), 1) << name;
        EXPECT_EQ(setup[u"fitToHeight"_s].toInt(), 0) << name;
        EXPECT_EQ(setup[u"header"_s].toArray(), (QJsonArray{u"Işık && Oğulları"_s, u"Devir Raporu"_s}))
            << name;
        // Differences remain: every printed page says it is a draft.
        EXPECT_EQ(setup[u"headerRight"_s].toString(), u"TASLAK — farklar giderilmedi"_s) << name;
        const QJsonArray footer = setup[u"footer"_s].toArray();
        EXPECT_TRUE(footer[0].toString().startsWith(u"Sayfa &"_s))
            << name << footer[0].toString().toStdString();
        EXPECT_EQ(footer[1].toString(), today) << name;
        if (sheet.key() != u"Özet"_s) {
            EXPECT_EQ(setup[u"titles"_s].toString(), u"$1:$1"_s) << name;
        }
    }
    EXPECT_EQ(sheets[u"Stok Açılış"_s].toObject()[u"orientation"_s].toString(), u"landscape"_s);

    const QJsonObject boxes = facts[u"signatureBoxes"_s].toObject();
    ASSERT_EQ(boxes.keys(), (QStringList{u"Hazırlayan"_s, u"Kontrol Eden"_s, u"Onaylayan"_s}));
    for (const QJsonValue& box : boxes) {
        EXPECT_EQ(box[u"rows"_s].toInt(), 3);
        EXPECT_GE(box[u"height"_s].toDouble(), 60);
        EXPECT_GE(box[u"narrowest"_s].toDouble(), 24);
    }

    EXPECT_EQ(facts[u"differenceFormats"_s].toArray(),
              (QJsonArray{QJsonArray{u"Stok miktarı"_s, u"#,##0.00#"_s},
                          QJsonArray{u"Miktar farkı"_s, u"#,##0.00#"_s}}))
        << QJsonDocument(facts[u"differenceFormats"_s].toArray()).toJson().toStdString();
}

// A check without differences says so on "Farklar" in a sentence.
TEST_F(ReportPaperTest, theDifferenceSheetOfACleanCheckSaysThereAreNone)
{
    const QString workbook = file(u"rapor.xlsx"_s);
    const ProgramRun run =
        runProgram({u"--xlsx"_s, workbook, workspace.sourcePath, workspace.targetPath}, settings);
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    const QJsonObject facts = printSetup(workbook);
    ASSERT_FALSE(facts.contains(u"error"_s)) << facts[u"error"_s].toString().toStdString();
    EXPECT_EQ(facts[u"sheets"_s][u"Özet"_s][u"headerRight"_s].toString(), QString());  // no draft
    EXPECT_EQ(facts[u"differenceRows"_s].toArray(),
              (QJsonArray{QJsonArray{korvat::kontrol::noDifferenceText()}}))
        << QJsonDocument(facts).toJson().toStdString();
}

// Each file written is said on the terminal, where it is.
TEST_F(ReportPaperTest, theProgramSaysEveryReportItWrote)
{
    const QString csv = file(u"farklar.csv"_s), workbook = file(u"rapor.xlsx"_s), pdf = file(u"rapor.pdf"_s);
    const ProgramRun run = runProgram(
        {u"--csv"_s, csv, u"--xlsx"_s, workbook, u"--pdf"_s, pdf, workspace.sourcePath, workspace.targetPath},
        settings);
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_EQ(run.out.split(u'\n').filter(u"Rapor yazıldı"_s),
              (QStringList{u"Rapor yazıldı: "_s + csv, u"Rapor yazıldı: "_s + workbook,
                           u"Rapor yazıldı: "_s + pdf}))
        << run.out.toStdString();
}

// The pages are told as they are counted and then as they are painted, the
// last "N of N".
TEST_F(ReportPaperTest, thePdfTellsItsPagesAsItWritesThem)
{
    int argc = 1;
    char name[] = "kontrol_tests";
    char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    korvat::kontrol::Options options;
    options.source = workspace.sourcePath;
    options.target = workspace.targetPath;
    QString text;
    QTextStream progress(&text);
    const korvat::kontrol::Outcome outcome = korvat::kontrol::checkDatabases(options, progress);
    std::vector<std::pair<int, int>> told;
    korvat::kontrol::writeReportPdf(file(u"rapor.pdf"_s), {}, outcome, false,
                                    [&](int page, int pages) { told.emplace_back(page, pages); });
    ASSERT_FALSE(told.empty());
    const int pages = told.back().second;
    EXPECT_EQ(told.back(), std::make_pair(pages, pages));
    EXPECT_EQ(told.front(), std::make_pair(1, 0));
    EXPECT_EQ(std::count_if(told.begin(), told.end(), [](const auto& t) { return t.second == 0; }), pages);
    const QStringList footers = korvat::test::pdfText(file(u"rapor.pdf"_s)).split(u'\n').filter(u"Sayfa "_s);
    EXPECT_EQ(footers.size(), pages);
}

}  // namespace
