// The report as it goes on paper: its head's period and company, the
// workbook's print set-up, and what the program says of the files it wrote.
#include "kontrol/ReportTexts.h"
#include "tests/fixtures/TestWorkspace.h"
#include "tests/kontrol/CarriedDatabases.h"
#include "tests/kontrol/ReportReaders.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

struct ProgramRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// The program with a settings folder of the test's own.
ProgramRun runProgram(const QStringList& arguments, const QString& configHome)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_CONFIG_HOME"_s, configHome);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(KORVAT_KONTROL_PROGRAM), arguments);
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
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
    QString configHome() const { return file(u"ayarlar"_s); }

    // What the window keeps in the program's settings file.
    void keepCompany(const korvat::CompanyDetails& details) const
    {
        QSettings settings(configHome() + u"/Korvat/Korvat Devir.conf"_s, QSettings::IniFormat);
        settings.setValue(u"FirmaAdi"_s, details.name);
        settings.setValue(u"FirmaVergiDairesi"_s, details.taxOffice);
        settings.setValue(u"FirmaVergiNo"_s, details.taxNumber);
        settings.setValue(u"FirmaAdresi"_s, details.address);
        settings.setValue(u"FirmaParaBirimi"_s, details.currency);
    }

    korvat::test::TestWorkspace workspace;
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
        runProgram({u"--pdf"_s, pdf, workspace.sourcePath, workspace.targetPath}, configHome());
    ASSERT_EQ(kept.exitCode, 0) << kept.out.toStdString() << kept.err.toStdString();
    QString report = korvat::test::pdfText(pdf);
    EXPECT_TRUE(report.contains(QRegularExpression(u"Firma / mağaza:\\s+Işık Gıda Ltd\\. Şti\\."_s)))
        << report.toStdString();
    EXPECT_TRUE(report.contains(QRegularExpression(u"Vergi dairesi / VKN:\\s+Kadıköy / VKN 4810012345"_s)));
    EXPECT_TRUE(report.contains(QRegularExpression(u"Adres:\\s+Moda Cad\\. 12, İstanbul"_s)));
    EXPECT_TRUE(report.contains(QRegularExpression(u"Para birimi:\\s+TL"_s)));
    EXPECT_TRUE(report.contains(
        QRegularExpression(u"Dönem:\\s+2026 yılından 2027 yılına devir, açılış tarihi 01\\.01\\.2027"_s)));

    const ProgramRun given = runProgram(
        {u"--firma"_s, u"Öztürk Gıda"_s, u"--pdf"_s, pdf, workspace.sourcePath, workspace.targetPath},
        configHome());
    ASSERT_EQ(given.exitCode, 0) << given.out.toStdString() << given.err.toStdString();
    report = korvat::test::pdfText(pdf);
    EXPECT_TRUE(report.contains(QRegularExpression(u"Firma / mağaza:\\s+Öztürk Gıda\\s*\\n"_s)))
        << report.toStdString();
    EXPECT_FALSE(report.contains(u"4810012345"_s));
    EXPECT_FALSE(report.contains(u"Işık"_s));
}

}  // namespace
