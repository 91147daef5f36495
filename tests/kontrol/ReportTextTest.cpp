// The real Korvat_Kontrol program's reports of names that hold more than
// letters: would-be formulas, control characters and texts too long for
// their space, read back from the terminal, the CSV, the workbook and the PDF.
#include "kontrol/VisibleText.h"
#include "tests/fixtures/TestWorkspace.h"
#include "tests/kontrol/CarriedDatabases.h"
#include "tests/kontrol/KeptSettings.h"
#include "tests/kontrol/ProgramRun.h"
#include "tests/kontrol/ReportReaders.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using korvat::test::ProgramRun;
using korvat::test::runProgram;

// The CSV's text, its lines ended by line feeds.
QString csvText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly)
               ? QString::fromUtf8(file.readAll()).replace(korvat::test::csvLineEnd(), u"\n"_s)
               : QString();
}

// The CSV's rows, each split into its fields as a spreadsheet splits them:
// at semicolons outside quotes, a doubled quote standing for one.
QList<QStringList> csvRows(const QString& path)
{
    QString text = csvText(path);
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);
    QList<QStringList> rows;
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"')
                field += text[++i];
            else if (c == u'"')
                quoted = false;
            else
                field += c;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u';') {
            fields << std::exchange(field, QString());
        } else if (c == u'\n') {
            fields << std::exchange(field, QString());
            rows << std::exchange(fields, QStringList());
        } else {
            field += c;
        }
    }
    return rows;
}

// Any C0 control but the line feed, DEL, any C1 control.
bool holdsControls(const QString& text)
{
    return text.contains(QRegularExpression(u"[\\x00-\\x09\\x0b-\\x1f\\x7f-\\x9f]"_s));
}

QJsonArray rowOf(const QJsonArray& rows, const QString& code, int codeColumn = 1)
{
    for (const QJsonValue& row : rows)
        if (row.toArray().at(codeColumn).toString() == code)
            return row.toArray();
    return {};
}

class ReportTextTest : public ::testing::Test {
protected:
    // Renames a card or an account in the source, and so in what is carried.
    void nameInSource(const char* table, const char* nameColumn, const char* codeColumn, const QString& code,
                      const QString& name)
    {
        korvat::test::TestDatabase source = korvat::test::TestDatabase::attach(workspace.sourcePath);
        source.exec(u"update %1 set %2 = ? where %3 = ?"_s.arg(
                        QLatin1String(table), QLatin1String(nameColumn), QLatin1String(codeColumn)),
                    {name, code});
    }
    // Renames it in the target alone, after carrying: a difference of names.
    void nameInTarget(const char* table, const char* nameColumn, const char* codeColumn, const QString& code,
                      const QString& name)
    {
        korvat::test::TestDatabase target = workspace.attachTarget();
        target.exec(u"update %1 set %2 = ? where %3 = ?"_s.arg(
                        QLatin1String(table), QLatin1String(nameColumn), QLatin1String(codeColumn)),
                    {name, code});
    }

    QString file(const QString& name) const { return workspace.folder.filePath(name); }

    korvat::test::TestWorkspace workspace;
};

// A card named "=3+3" stays text in the CSV (an apostrophe in front) and
// in the workbook (a string cell, never a formula); a negative number stays
// a number.
TEST_F(ReportTextTest, namesThatLookLikeFormulasStayTextAndNegativeNumbersStayNumbers)
{
    korvat::test::createCarryOverSource(workspace.sourcePath);
    nameInSource("T_STOK", "STOK_ADI", "STOK_KODU", u"ÇY-01"_s, u"=3+3"_s);
    nameInSource("T_CARI", "CARI_ADI", "CARI_KODU", u"C002"_s, u"@SUM(A1:A9)"_s);
    korvat::test::createCarriedTarget(workspace.sourcePath, workspace.targetPath);
    const QString hyperlink = u"=HYPERLINK(\"http://ornek.invalid\";\"tıkla\")"_s;
    nameInTarget("T_STOK", "STOK_ADI", "STOK_KODU", u"ÇY-01"_s, hyperlink);
    nameInTarget("T_CARI", "CARI_ADI", "CARI_KODU", u"C002"_s, u"+1+2"_s);
    {
        korvat::test::TestDatabase target = workspace.attachTarget();
        target.exec(u"update T_STOK_HAREKET set GIREN = -5 where STOK_ID = ?"_s,
                    {korvat::test::targetKey(target, u"T_STOK"_s, u"SU-05"_s)});
    }
    const QString csv = file(u"farklar.csv"_s);
    const QString workbook = file(u"rapor.xlsx"_s);

    const ProgramRun run = runProgram({u"--stok-bakiyesi"_s, u"--csv"_s, csv, u"--xlsx"_s, workbook,
                                       workspace.sourcePath, workspace.targetPath});
    ASSERT_EQ(run.exitCode, 1) << run.out.toStdString() << run.err.toStdString();

    const QList<QStringList> rows = csvRows(csv);
    const auto csvRow = [&rows](const QString& code, const QString& field) {
        for (const QStringList& row : rows)
            if (row.value(1) == code && row.value(3) == field)
                return row;
        return QStringList();
    };
    EXPECT_EQ(csvRow(u"ÇY-01"_s, u"STOK_ADI"_s).mid(2),
              (QStringList{u"'"_s + hyperlink, u"STOK_ADI"_s, u"'=3+3"_s, u"'"_s + hyperlink}))
        << csvText(csv).toStdString();
    EXPECT_EQ(csvRow(u"C002"_s, u"CARI_ADI"_s).mid(2),
              (QStringList{u"'+1+2"_s, u"CARI_ADI"_s, u"'@SUM(A1:A9)"_s, u"'+1+2"_s}));
    EXPECT_EQ(csvRow(u"SU-05"_s, u"GIREN"_s).mid(4), (QStringList{u"24"_s, u"-5"_s}))
        << csvText(csv).toStdString();

    const QJsonObject facts = korvat::test::workbookFacts(workbook);
    ASSERT_FALSE(facts.contains(u"error"_s)) << facts[u"error"_s].toString().toStdString();
    const QJsonArray differences = facts[u"differences"_s].toArray();
    const QJsonArray card = rowOf(differences, u"ÇY-01"_s);
    ASSERT_GE(card.size(), 6) << QJsonDocument(differences).toJson().toStdString();
    EXPECT_EQ(card[4].toString(), u"=3+3"_s);
    EXPECT_EQ(card[5].toString(), hyperlink);
    EXPECT_EQ(rowOf(differences, u"C002"_s).at(4).toString(), u"@SUM(A1:A9)"_s);
    EXPECT_EQ(rowOf(differences, u"SU-05"_s).at(5).toDouble(), -5.0);
    for (const QJsonValue& formula : facts[u"differenceFormulas"_s].toArray())
        EXPECT_TRUE(formula.toString().startsWith(u"=SUBTOTAL(9,"_s)) << formula.toString().toStdString();
}

// An escape sequence that would clear the screen and retitle the terminal,
// an 8-bit CSI and a line feed that forges a last line: shown as "\x1b",
// "\x9b" and "⏎" in the terminal, the CSV, the workbook and the PDF.
TEST_F(ReportTextTest, controlCharactersInNamesAreShownNeverObeyed)
{
    const QString clearing = u"Çay\x1b[2J\x1b]0;başlık\x07\u009b31m"_s;
    const QString forging = u"Ayşe\nSonuç: 0 fark bulundu."_s;
    korvat::test::createCarryOverSource(workspace.sourcePath);
    korvat::test::createCarriedTarget(workspace.sourcePath, workspace.targetPath,
                                      {.characterSet = u"UTF8"_s});
    nameInTarget("T_STOK", "STOK_ADI", "STOK_KODU", u"ÇY-01"_s, clearing);
    nameInTarget("T_CARI", "CARI_ADI", "CARI_KODU", u"C002"_s, forging);
    const QString csv = file(u"farklar.csv"_s);
    const QString workbook = file(u"rapor.xlsx"_s);
    const QString pdf = file(u"rapor.pdf"_s);

    const ProgramRun run = runProgram({u"--stok-bakiyesi"_s, u"--csv"_s, csv, u"--xlsx"_s, workbook,
                                       u"--pdf"_s, pdf, workspace.sourcePath, workspace.targetPath});
    ASSERT_EQ(run.exitCode, 1) << run.out.toStdString() << run.err.toStdString();

    const QString shownClearing = u"Çay\\x1b[2J\\x1b]0;başlık\\x07\\x9b31m"_s;
    const QString shownForging = u"Ayşe⏎Sonuç: 0 fark bulundu."_s;
    EXPECT_FALSE(holdsControls(run.out)) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(shownClearing)) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(shownForging)) << run.out.toStdString();
    const QStringList results = run.out.split(u'\n').filter(QRegularExpression(u"^\\s*Sonuç:"_s));
    EXPECT_EQ(results, QStringList{u"Sonuç: 2 fark bulundu."_s}) << run.out.toStdString();

    const QString written = csvText(csv);
    EXPECT_FALSE(holdsControls(written)) << written.toStdString();
    EXPECT_EQ(csvRows(csv).size(), 3) << written.toStdString();  // the header and two rows, none split
    EXPECT_TRUE(written.contains(shownClearing)) << written.toStdString();
    EXPECT_TRUE(written.contains(shownForging)) << written.toStdString();

    const QJsonObject facts = korvat::test::workbookFacts(workbook);
    ASSERT_FALSE(facts.contains(u"error"_s)) << facts[u"error"_s].toString().toStdString();
    const QJsonArray differences = facts[u"differences"_s].toArray();
    EXPECT_EQ(rowOf(differences, u"ÇY-01"_s).at(2).toString(), shownClearing)
        << QJsonDocument(differences).toJson().toStdString();
    EXPECT_EQ(rowOf(differences, u"C002"_s).at(5).toString(), shownForging);

    const QString report = korvat::test::pdfText(pdf);
    EXPECT_FALSE(holdsControls(QString(report).remove(u'\f')))
        << report.toStdString();  // pdftotext's page breaks
    EXPECT_TRUE(report.contains(u"\\x1b[2J"_s)) << report.toStdString();
    EXPECT_TRUE(report.contains(u"Ayşe⏎Sonuç: 0 fark"_s)) << report.toStdString();
}

// A company's name of 40,000 letters: cut with "…" in the PDF's head and
// on each page's foot, the page numbers intact beside it; cut to fit Excel's
// 32,767 characters in the workbook, its row kept. A name that reads like
// Excel's escapes ("_x0041_") is shown as it is.
TEST_F(ReportTextTest, textsTooLongForTheirSpaceAreCutWithAnEllipsis)
{
    korvat::test::createCarryOverSource(workspace.sourcePath);
    nameInSource("T_STOK", "STOK_ADI", "STOK_KODU", u"SM-03"_s, u"A_x0041_B"_s);
    korvat::test::createCarriedTarget(workspace.sourcePath, workspace.targetPath);
    // Its escape-like start makes the written text longer than the shown one.
    QString company = u"A_x0041_B "_s;
    while (company.size() < 40000)
        company += u"Öztürk Gıda Pazarlama "_s;
    company += u"SON"_s;
    const QString workbook = file(u"rapor.xlsx"_s);
    const QString pdf = file(u"rapor.pdf"_s);

    korvat::test::KeptSettings settings(file(u"ayarlar"_s));
#ifdef Q_OS_WIN
    // A Windows command line holds at most 32,767 characters: the name the
    // window kept stands in for --firma.
    settings.setValue(u"FirmaAdi"_s, company);
    const QStringList companyOption;
#else
    const QStringList companyOption = {u"--firma"_s, company};
#endif
    const ProgramRun run = runProgram(
        QStringList{u"--stok-bakiyesi"_s} + companyOption +
            QStringList{u"--xlsx"_s, workbook, u"--pdf"_s, pdf, workspace.sourcePath, workspace.targetPath},
        settings.environment());
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();

    const QString report = korvat::test::pdfText(pdf);
    const QStringList lines = report.split(u'\n');
    const QStringList footers = lines.filter(u"Sayfa "_s);
    ASSERT_FALSE(footers.isEmpty()) << report.toStdString();
    const QRegularExpression footer(
        u"^A_x0041_B Öztürk Gıda .*… · Devir Raporu · 2026 → 2027\\s+Sayfa (\\d+) / %1$"_s.arg(
            footers.size()));
    for (qsizetype page = 0; page < footers.size(); ++page) {
        const QRegularExpressionMatch match = footer.match(footers[page].trimmed());
        EXPECT_TRUE(match.hasMatch()) << footers[page].toStdString();
        EXPECT_EQ(match.captured(1).toInt(), page + 1) << footers[page].toStdString();
    }
    EXPECT_FALSE(report.contains(u"SON"_s));
    const qsizetype head = report.indexOf(u"Firma / mağaza:"_s);
    const qsizetype next = report.indexOf(u"Para birimi:"_s);
    ASSERT_TRUE(head >= 0 && next > head) << report.toStdString();
    EXPECT_TRUE(report.mid(head, next - head).trimmed().endsWith(u"…"_s)) << report.toStdString();

    const QJsonObject facts = korvat::test::workbookFacts(workbook);
    ASSERT_FALSE(facts.contains(u"error"_s)) << facts[u"error"_s].toString().toStdString();
    const QString shownCompany = facts[u"company"_s].toString();
    EXPECT_EQ(shownCompany, company.left(32760) + u"…"_s);  // 32,767 characters written
    EXPECT_EQ(rowOf(facts[u"cards"_s].toArray(), u"SM-03"_s, 0).at(1).toString(), u"A_x0041_B"_s);
}

// One scheme for every control: a line feed and a tab as an editor marks
// them, any other C0 control, DEL and C1 control by its code.
TEST(VisibleTextTest, showsEveryControlCharacterByOneScheme)
{
    using korvat::kontrol::visibleText;
    EXPECT_EQ(visibleText(u"Çay\r\nŞeker\tTuz"_s), u"Çay\\x0d⏎Şeker→Tuz"_s);
    EXPECT_EQ(visibleText(u"\x01\x7f\u0085\u009f"_s), u"\\x01\\x7f\\x85\\x9f"_s);
    EXPECT_EQ(visibleText(u"İçecekler \u00a0 € 5 lt"_s), u"İçecekler \u00a0 € 5 lt"_s);
}

}  // namespace
