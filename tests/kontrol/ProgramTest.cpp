// The real Korvat_Kontrol program: its exit codes and what it prints.
#include "tests/fixtures/SharedServer.h"
#include "tests/fixtures/TestWorkspace.h"
#include "tests/kontrol/CarriedDatabases.h"
#include "tests/kontrol/KeptSettings.h"
#include "tests/kontrol/ProgramRun.h"
#include "tests/kontrol/ReportReaders.h"
#include "tools/builder/MasterRows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QUuid>
#include <gtest/gtest.h>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace {

using korvat::test::ProgramRun;
using korvat::test::runProgram;

// The program run by an ordinary user, for whom file modes hold, with a
// small disk of its own (tests/fixtures/as_ordinary_user.sh and its options).
ProgramRun runAsOrdinaryUser(const QStringList& options, const QStringList& arguments)
{
    // The argument list is the script first, then the script's own options, then the program's
    // path, then the program's arguments, in that order.
    QProcess process;
    process.start(u"bash"_s, QStringList{QStringLiteral(KORVAT_AS_ORDINARY_USER)} + options +
                                 QStringList{QStringLiteral(KORVAT_KONTROL_PROGRAM)} + arguments);
    // The wait is at most 60 seconds, half of what runProgram allows.
    process.waitForFinished(60000);
    // A crash or kill gives -1, as in ProgramRun. The output is decoded as plain UTF-8 without
    // printed()'s CR LF folding; every test that calls this helper skips on Windows.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Lets another user reach the workspace's databases, as a shop's shared folder would.
void openToOthers(const korvat::test::TestWorkspace& workspace)
{
    // The owner may read and write, while group and others may only read. The folder below also
    // gets execute bits for everyone, so another user can enter it and reach the files.
    const auto readable =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QFile::setPermissions(workspace.folder.path(),
                          readable | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther);
    // Both databases get the same modes. A test that wants one file shut out narrows it after this
    // call, as exitsTwoWhenTheUserMayNotReadASource does with setPermissions({}).
    QFile::setPermissions(workspace.sourcePath, readable);
    QFile::setPermissions(workspace.targetPath, readable);
}

// Creates or truncates the file and writes every byte. An ASSERT in this void helper returns from
// the helper only: the failure is recorded and the calling test carries on with its next line.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Comparing the written count with the size makes a partial write fail as well, not just a
    // failed open.
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The environment without a login of its own, and with the one given.
QProcessEnvironment withLogin(const QString& user = {}, const QString& password = {})
{
    // Starts from this process's whole environment, so everything else the program needs stays as
    // it is; only the two login variables are touched.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"ISC_USER"_s);
    environment.remove(u"ISC_PASSWORD"_s);
    // An empty argument means absent, so withLogin() with no arguments gives a run with no login
    // in the environment at all. The refused-login test needs exactly that.
    if (!user.isEmpty())
        environment.insert(u"ISC_USER"_s, user);
    if (!password.isEmpty())
        environment.insert(u"ISC_PASSWORD"_s, password);
    return environment;
}

// A source and its correct carry-over on the server whose SYSDBA has another
// password, by their remote names.
struct ServedCarryOver {
    // Both fields hold the names that the server's remoteName returns, the form that is handed to
    // the program on its command line.
    QString source;
    QString target;
};
ServedCarryOver carryOverBehindAnotherPassword()
{
    // The server is shared by several tests. A fresh UUID in each file name keeps one test's
    // databases apart from another's.
    korvat::test::LoopbackServer& server = korvat::test::anotherPasswordServer();
    // Id128 gives the UUID as bare hex digits, without braces or dashes, so the file names hold
    // only letters and digits.
    const QString id = QUuid::createUuid().toString(QUuid::Id128);
    // The k and h prefixes tell source and target apart while they share the same id.
    const QString source = server.databasePath(u"k%1.fdb"_s.arg(id));
    const QString target = server.databasePath(u"h%1.fdb"_s.arg(id));
    // createCarriedTarget takes the source path, so the source is created first.
    korvat::test::createCarryOverSource(source);
    korvat::test::createCarriedTarget(source, target);
    // The files are made through their databasePath and given back by their remoteName, which is
    // what the program receives.
    return {server.remoteName(source), server.remoteName(target)};
}

// A source and its correct carry-over in a workspace of their own.
struct CarriedPair {
    // workspace is the only member, so it is built before this body runs and its paths are ready
    // for both calls.
    CarriedPair()
    {
        korvat::test::createCarryOverSource(workspace.sourcePath);
        korvat::test::createCarriedTarget(workspace.sourcePath, workspace.targetPath);
    }
    korvat::test::TestWorkspace workspace;
};

#ifndef Q_OS_WIN
// What a path names, its links not followed: S_IFREG, S_IFLNK, S_IFIFO ...
mode_t nodeKind(const QString& path)
{
    // The struct is zero-initialised, so it holds no stray values when lstat fails.
    struct stat status { };
    // Masking with S_IFMT keeps only the type bits, so permission bits never enter a comparison. A
    // failed lstat gives 0, which equals none of the S_IF constants, so a missing path fails every
    // nodeKind check.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & S_IFMT : 0;
}

void makeFifo(const QString& path)
{
    // With mode 0600 only the owner may open the FIFO. mkfifo returns 0 on success, and the path
    // is printed when it fails.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();
}

// A private node with the numbers of /dev/zero (5) or /dev/full (7).
void makeMemoryDevice(const QString& path, unsigned minor)
{
    // This makes a character device with mode 0666 and major number 1. mknod of a device needs
    // root, and the only caller checks geteuid before calling it.
    ASSERT_EQ(::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, minor)), 0)
        << path.toStdString();
}
#endif

// Lists every entry, hidden and system ones included, without . and ... Comparing two such lists
// shows whether a run added or removed anything in a folder. It is marked maybe_unused because all
// its callers sit in the non-Windows block.
[[maybe_unused]] QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The second line of a message: the system's or the server's own text.
QString lineAfterTheFirst(const QString& message)
{
    // section(…, 1, 1) takes the text between the first and second newlines. For example, "HATA:
    // x\nNo such file\n" gives "No such file". A one-line message gives an empty string, so the
    // callers' isEmpty checks fail.
    return message.section(QLatin1Char('\n'), 1, 1).trimmed();
}

TEST(ProgramTest, exitsZeroOnACorrectCarryOverAndNamesTheCountsAndTotals)
{
    const korvat::test::TestWorkspace workspace;
    korvat::test::createCarryOverSource(workspace.sourcePath);
    korvat::test::createCarriedTarget(workspace.sourcePath, workspace.targetPath);

    // The program gets the two databases as its last two arguments, after its options.
    const ProgramRun run = runProgram({u"--stok-bakiyesi"_s, workspace.sourcePath, workspace.targetPath});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    // \s+ stands between the label and its four numbers, so column widths may change without
    // breaking the match; the counts must read 4, 4, 0 and 0 in that order.
    EXPECT_TRUE(run.out.contains(QRegularExpression(u"Stok kartları\\s+4\\s+4\\s+0\\s+0"_s)))
        << run.out.toStdString();
    // Amounts in the locale's forms with two decimals; C001's credit of 84.5 apart.
    const QString balance = QRegularExpression::escape(QLocale().toString(65.5, 'f', 2));
    const QString credit = QRegularExpression::escape(QLocale().toString(84.5, 'f', 2));
    // %1 appears twice, so source and target must print the very same balance text, followed by
    // the word eşit.
    EXPECT_TRUE(run.out.contains(QRegularExpression(u"Bakiye toplamı\\s+%1\\s+%1\\s+eşit"_s.arg(balance))))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QRegularExpression(u"Alacak bakiyeleri toplamı\\s+%1\\s+%1"_s.arg(credit))));
    EXPECT_TRUE(run.out.contains(u"Aktarılmayan pasif kayıtlar: 1 stok kartı, 1 cari hesap"_s));
}

// The workbook read back by openpyxl, its figures set against the
// databases' own sums; cards of two groups and two units.
TEST(ProgramTest, theWorkbookListsWhatWasOpenedAndItsTotalsTieToTheDatabases)
{
    const korvat::test::TestWorkspace workspace;
    korvat::test::createCarryOverSource(workspace.sourcePath);
    {
        // The braces end the source handle's life before createCarriedTarget and the program use
        // the file.
        korvat::test::TestDatabase source = korvat::test::TestDatabase::attach(workspace.sourcePath);
        // Every card gets unit ADET first, then PY-02 alone moves to group Şarküteri with unit KG.
        // This gives the two groups and two units named in the heading.
        source.exec(u"update T_STOK set BIRIM = 'ADET'"_s);
        source.exec(u"update T_STOK set GRUBU = ?, BIRIM = 'KG' where STOK_KODU = ?"_s,
                    {u"Şarküteri"_s, u"PY-02"_s});
    }
    // The target is made after the edits, so it carries the changed groups and units.
    korvat::test::createCarriedTarget(workspace.sourcePath, workspace.targetPath);
    // The file name has a space in it. QProcess passes each list element as one argument, so the
    // path reaches the program whole.
    const QString workbook = workspace.folder.filePath(u"devir raporu.xlsx"_s);

    const ProgramRun run = runProgram({u"--xlsx"_s, workbook, u"--firma"_s, u"Öztürk Gıda Şti."_s,
                                       workspace.sourcePath, workspace.targetPath});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    // When the facts hold an error key, its text is printed and the test stops before comparing
    // the other keys.
    const QJsonObject facts = korvat::test::workbookFacts(workbook);
    ASSERT_FALSE(facts.contains(u"error"_s)) << facts[u"error"_s].toString().toStdString();

    // The sheet names are compared as an ordered array, so the order of the sheets is checked too,
    // not just their presence.
    EXPECT_EQ(facts[u"sheets"_s].toArray(),
              (QJsonArray{u"Özet"_s, u"Stok Açılış"_s, u"Cari Açılış"_s, u"Farklar"_s, u"Pasif Kayıtlar"_s}));
    EXPECT_EQ(facts[u"company"_s].toString(), u"Öztürk Gıda Şti."_s);
    EXPECT_EQ(facts[u"signatures"_s].toArray(),
              (QJsonArray{u"Hazırlayan"_s, u"Kontrol Eden"_s, u"Onaylayan"_s}));
    // By group, then code; the Turkish letters as stored.
    EXPECT_EQ(facts[u"cards"_s].toArray(),
              (QJsonArray{QJsonArray{u"ÇY-01"_s, u"Çaykur Rize Turist"_s, u"İçecekler"_s},
                          QJsonArray{u"SM-03"_s, u"Simit"_s, u"İçecekler"_s},
                          QJsonArray{u"SU-05"_s, u"Su 5 lt"_s, u"İçecekler"_s},
                          QJsonArray{u"PY-02"_s, u"Beyaz Peynir"_s, u"Şarküteri"_s}}));
    EXPECT_TRUE(facts[u"numbersAreNumbers"_s].toBool());
    // Only the start of the formula is fixed, so its range may change without failing the test.
    EXPECT_TRUE(facts[u"stockTotalFormula"_s].toString().startsWith(u"=SUBTOTAL(9,"_s));
    EXPECT_EQ(facts[u"frozen"_s].toString(), u"A2"_s);
    // Only the filter's presence is checked, not its range.
    EXPECT_FALSE(facts[u"filter"_s].toString().isEmpty());

    // Each active card is valued at ENVANTER times its first positive price among SON_ALIS,
    // ALIS_FIYATI and MALIYET. iif turns a zero or negative price into null so that coalesce
    // passes over it. A card with no positive price gives null, which sum leaves out; SM-03 is
    // such a card.
    korvat::test::TestDatabase source = korvat::test::TestDatabase::attach(workspace.sourcePath);
    const double stockValue =
        source
            .scalar(u"select sum(ENVANTER * coalesce(iif(SON_ALIS > 0, SON_ALIS, null), "
                    "iif(ALIS_FIYATI > 0, ALIS_FIYATI, null), iif(MALIYET > 0, MALIYET, null))) "
                    "from T_STOK where AKTIFLIK = 1"_s)
            .toDouble();
    // EXPECT_DOUBLE_EQ allows only a few units in the last place, so the workbook's total must
    // match the database's sum almost exactly.
    EXPECT_DOUBLE_EQ(facts[u"stockTotal"_s].toDouble(), stockValue);
    EXPECT_DOUBLE_EQ(facts[u"cardValues"_s].toDouble(), stockValue);
    // The same value is expected in both places of the stockValue array.
    EXPECT_EQ(facts[u"stockValue"_s].toArray(), (QJsonArray{stockValue, stockValue}));
    // The negative stock of PY-02 is listed apart.
    EXPECT_EQ(facts[u"subtotals"_s].toArray(),
              (QJsonArray{QJsonArray{u"İçecekler"_s, stockValue + 3 * 60.25},
                          QJsonArray{u"Eksi stoklu kartlar"_s, -3 * 60.25}}));

    korvat::test::TestDatabase target = korvat::test::TestDatabase::attach(workspace.targetPath);
    // Sums the target's account movements dated kAccountEntryTime. value(0) is the first row, and
    // the size ASSERT guards the two index reads below.
    const QVariantList entries = target
                                     .query(u"select sum(GIREN), sum(CIKAN) from T_DEKONT_HAREKET "
                                            "where TARIH = ?"_s,
                                            {korvat::test::kAccountEntryTime})
                                     .value(0);
    ASSERT_EQ(entries.size(), 2);
    // Debit ties to the sum of GIREN and credit to the sum of CIKAN.
    EXPECT_DOUBLE_EQ(facts[u"debit"_s].toDouble(), entries[0].toDouble());
    EXPECT_DOUBLE_EQ(facts[u"credit"_s].toDouble(), entries[1].toDouble());
}

// Without a display: the program brings its own offscreen platform.
TEST(ProgramTest, thePdfReportListsEveryCardByPageAndEndsWithTheSignatures)
{
    const korvat::test::TestWorkspace workspace;
    korvat::test::createCarryOverSource(workspace.sourcePath);
    korvat::test::createCarriedTarget(workspace.sourcePath, workspace.targetPath);
    const QString pdf = workspace.folder.filePath(u"devir raporu.pdf"_s);
    // With every display variable and the platform choice removed, there is no display to reach,
    // so the run succeeds only through the offscreen platform the program picks itself.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name :
         {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s, u"XDG_RUNTIME_DIR"_s})
        environment.remove(name);

    const ProgramRun run = runProgram(
        {u"--pdf"_s, pdf, u"--firma"_s, u"Öztürk Gıda Şti."_s, workspace.sourcePath, workspace.targetPath},
        environment);
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    // No English notes of the toolkit among the Turkish lines.
    EXPECT_FALSE(run.err.contains(u"XDG_RUNTIME_DIR"_s)) << run.err.toStdString();
    const QString report = korvat::test::pdfText(pdf);
    // The escaped dot matches the literal period at the end of Şti.
    EXPECT_TRUE(report.contains(QRegularExpression(u"Firma / mağaza:\\s+Öztürk Gıda Şti\\."_s)))
        << report.toStdString();
    EXPECT_TRUE(report.contains(QRegularExpression(u"Dönem:\\s+2026 yılından 2027 yılına devir"_s)));
    // The PDF's figures are matched in a fixed comma-decimal form, 41,25. The console amounts in
    // the first test are built with QLocale instead.
    EXPECT_TRUE(
        report.contains(QRegularExpression(u"Stok değeri \\(miktar × açılış fiyatı\\)\\s+41,25\\s+41,25"_s)));
    // The stock's values in the value column, right-aligned, as 1.234,50.
    const QStringList lines = report.split(QLatin1Char('\n'));
    // Matches an optional minus, one to three digits, dot-separated groups of three, and a comma
    // with exactly two decimals, at the end of the line after a space. For example, 1.234,50 and
    // -180,75 match, while 1234,5 does not.
    const QRegularExpression amountAtEnd(u"\\s-?\\d{1,3}(\\.\\d{3})*,\\d\\d$"_s);
    // This is the length of the first valued line, -1 until one is seen. Each later valued line
    // must end at the same column, which is what right alignment gives.
    qsizetype valueEnd = -1;
    for (const QString& code : {u"ÇY-01"_s, u"PY-02"_s, u"SM-03"_s, u"SU-05"_s}) {
        // The code must begin a line after optional spaces and be followed by whitespace, so it
        // cannot match inside a longer code. Exactly one line per card is expected.
        const QStringList listed = lines.filter(QRegularExpression(u"^\\s*%1\\s"_s.arg(code)));
        ASSERT_EQ(listed.size(), 1) << code.toStdString() << report.toStdString();
        if (code == u"SM-03"_s)
            continue;  // no price, no value
        // Trailing spaces that the layout mode may leave are chopped, so the line's length ends at
        // its last printed character.
        QString line = listed.first();
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        EXPECT_TRUE(line.contains(amountAtEnd)) << line.toStdString();
        const qsizetype end = line.size();
        EXPECT_TRUE(valueEnd < 0 || end == valueEnd) << report.toStdString();
        valueEnd = end;
    }
    // Every line holding "Sayfa " counts as a page footer. With 3 such lines, for example, the
    // first must contain Sayfa 1 / 3 and the last Sayfa 3 / 3.
    const QStringList footers = lines.filter(u"Sayfa "_s);
    ASSERT_FALSE(footers.isEmpty());
    EXPECT_TRUE(footers.first().contains(u"Sayfa 1 / %1"_s.arg(footers.size()))) << report.toStdString();
    EXPECT_TRUE(footers.last().contains(u"Sayfa %1 / %1"_s.arg(footers.size())));
    // The indexOf positions fix the order: the grand total, then the three signature labels in
    // turn.
    const qsizetype signatures = report.indexOf(u"Hazırlayan"_s);
    EXPECT_GT(signatures, report.indexOf(u"Genel toplam"_s));
    EXPECT_GT(report.indexOf(u"Kontrol Eden"_s), signatures);
    EXPECT_GT(report.indexOf(u"Onaylayan"_s), report.indexOf(u"Kontrol Eden"_s));
}

// More than 200 differences of one kind are counted, not listed; the
// others are listed with their fields' Turkish names. The workbook lists
// them all, a subtotal after each kind.
TEST(ProgramTest, thePdfSumsUpAKindOfMoreThanTwoHundredDifferences)
{
    const korvat::test::TestWorkspace workspace;
    korvat::test::createCarryOverSource(workspace.sourcePath);
    korvat::test::createCarriedTarget(workspace.sourcePath, workspace.targetPath);
    {
        korvat::test::TestDatabase source = korvat::test::TestDatabase::attach(workspace.sourcePath);
        // These are 201 new cards, one more than 200, with ids from 1000 and codes YENI-0 to
        // YENI-200. They are added after the target was made, so they exist only in the source.
        for (int i = 0; i < 201; ++i)
            korvat::test::addCard(source, 1000 + i, {{u"STOK_KODU"_s, u"YENI-%1"_s.arg(i)}});
        korvat::test::TestDatabase target = korvat::test::TestDatabase::attach(workspace.targetPath);
        // Setting ÇY-01's GIREN to 9 in the target gives one stock quantity difference, which the
        // PDF lists as 10, 9 and -1.
        target.exec(u"update T_STOK_HAREKET set GIREN = 9 where STOK_ID = ?"_s,
                    {korvat::test::targetKey(target, u"T_STOK"_s, u"ÇY-01"_s)});
    }
    const QString pdf = workspace.folder.filePath(u"rapor.pdf"_s);
    const QString workbook = workspace.folder.filePath(u"rapor.xlsx"_s);

    // Both report forms are written in one run, so the PDF and the workbook describe the same
    // differences.
    const ProgramRun run = runProgram({u"--stok-bakiyesi"_s, u"--pdf"_s, pdf, u"--xlsx"_s, workbook,
                                       workspace.sourcePath, workspace.targetPath});
    // Exit code 1: the databases open but differ. This stands apart from 0 for a correct
    // carry-over and 2 for a check that could not be made, in the other tests.
    ASSERT_EQ(run.exitCode, 1) << run.out.toStdString() << run.err.toStdString();
    const QJsonObject facts = korvat::test::workbookFacts(workbook);
    ASSERT_FALSE(facts.contains(u"error"_s)) << facts[u"error"_s].toString().toStdString();
    const QJsonArray subtotals = facts[u"differenceSubtotals"_s].toArray();
    ASSERT_GE(subtotals.size(), 2) << QJsonDocument(subtotals).toJson().toStdString();
    EXPECT_EQ(subtotals[0].toArray()[0].toString(), u"Eksik stok kartı"_s);
    // G2:G202 covers 202 − 2 + 1 = 201 rows, one for each missing card, under the header in row 1.
    EXPECT_EQ(subtotals[0].toArray()[2].toString(), u"=SUBTOTAL(9,G2:G202)"_s);
    // The second kind's subtotal is -1.0, ÇY-01's quantity going from 10 to 9.
    EXPECT_EQ(subtotals[1].toArray()[1].toDouble(), -1.0) << QJsonDocument(subtotals).toJson().toStdString();
    const QString report = korvat::test::pdfText(pdf);
    // The section is cut from the Farklar heading to the next heading, so the checks below cannot
    // match text elsewhere in the report. from > 0 also fails when the heading is not found and
    // indexOf gives -1.
    const qsizetype from = report.indexOf(QRegularExpression(u"\\n\\s*Farklar\\n"_s));
    const qsizetype to =
        report.indexOf(QRegularExpression(u"\\n\\s*Aktarılmayan pasif kayıtlar\\s*\\n"_s), from);
    ASSERT_TRUE(from > 0 && to > from) << report.toStdString();
    const QString differences = report.mid(from, to - from);
    // "201 fark" shows the kind was counted. The next check shows that none of its YENI- codes
    // were listed.
    EXPECT_TRUE(differences.contains(QRegularExpression(u"Eksik stok kartı\\s+Ara toplam\\s+201 fark"_s)))
        << differences.toStdString();
    EXPECT_FALSE(differences.contains(u"YENI-"_s));
    // Without dot-all, . does not cross a newline, so the code and "Stok miktarı 10 9 -1" must
    // stand on the same line.
    EXPECT_TRUE(differences.contains(QRegularExpression(u"ÇY-01.*Stok miktarı\\s+10\\s+9\\s+-1"_s)))
        << differences.toStdString();
}

TEST(ProgramTest, exitsTwoWithATurkishMessageWhenADatabaseIsMissing)
{
    // Only a temporary folder is made, so neither the source nor the target exists.
    korvat::test::TempFolder folder;
    const QString missing = folder.filePath(u"YOK.FDB"_s);
    const ProgramRun run = runProgram({missing, folder.filePath(u"HEDEF.FDB"_s)});
    EXPECT_EQ(run.exitCode, 2);
    // The first line is matched whole, up to its newline. The second line comes from the system
    // and varies, so it is only checked for being non-empty.
    EXPECT_TRUE(run.err.startsWith(
        u"HATA: %1 dosyası bulunamadı. Dosyanın yolunu denetleyip yeniden seçin.\n"_s.arg(missing)))
        << run.err.toStdString();
    EXPECT_FALSE(lineAfterTheFirst(run.err).isEmpty()) << run.err.toStdString();  // the system's own text
}

// The engine's lines name the file as the engine spells it: on Windows with
// backslashes.
TEST(ProgramTest, exitsTwoWhenASourceIsTooShortForADatabaseAndKeepsTheEnginesLines)
{
    const korvat::test::TestWorkspace workspace;
    // The file exists and holds just 100 bytes of 'x'.
    writeFile(workspace.sourcePath, QByteArray(100, 'x'));
    const ProgramRun run = runProgram({workspace.sourcePath, workspace.targetPath});
    EXPECT_EQ(run.exitCode, 2);
#ifdef Q_OS_WIN
    const QString operation = u"ReadFile"_s;  // the system call of the engine on Windows
#else
    const QString operation = u"read"_s;
#endif
    // The first line names the path as it was given, and the engine's line names it with native
    // separators (%2). On Windows the console writes the engine's own CR LF as CR CR LF, and
    // printed() folds that back to CR LF, so the same \r\n is expected on every system.
    EXPECT_TRUE(run.err.startsWith(
        u"HATA: Kaynak veritabanı açılamadı: %1\n%2 bir Firebird veritabanı dosyası değil (ya da bozuk). "
        u"Doğru .FDB dosyasını seçin.\r\nI/O error during \"%3\" operation for file \"%2\""_s.arg(
            workspace.sourcePath, QDir::toNativeSeparators(workspace.sourcePath), operation)))
        << run.err.toStdString();
}

TEST(ProgramTest, exitsTwoWhenATargetIsOfAnotherFormat)
{
    const korvat::test::TestWorkspace workspace;
    korvat::test::createCarryOverSource(workspace.sourcePath);
    // Eight bytes of another format's header are followed by 16384 bytes of 0x7f. Unlike the
    // 100-byte file above, this one draws the engine's "not a valid database" line rather than a
    // read error.
    writeFile(workspace.targetPath, QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(16384, '\x7f'));
    const ProgramRun run = runProgram({workspace.sourcePath, workspace.targetPath});
    EXPECT_EQ(run.exitCode, 2);
    // The whole stderr is compared, so nothing may follow the engine's line.
    EXPECT_EQ(run.err,
              u"HATA: Hedef veritabanı açılamadı: %1\n%2 bir Firebird veritabanı dosyası değil (ya da "
              "bozuk). Doğru .FDB dosyasını seçin.\r\nfile %2 is not a valid database\n"_s.arg(
                  workspace.targetPath, QDir::toNativeSeparators(workspace.targetPath)))
        << run.err.toStdString();
}

TEST(ProgramTest, exitsTwoWhenTheUserMayNotReadASource)
{
#ifdef Q_OS_WIN
    // GTEST_SKIP returns from the test body, so the steps below never run on Windows, though they
    // still compile there.
    GTEST_SKIP() << "another user and the file modes that shut him out are Linux's (as_ordinary_user.sh)";
#endif
    const korvat::test::TestWorkspace workspace;
    korvat::test::createCarryOverSource(workspace.sourcePath);
    korvat::test::createCarriedTarget(workspace.sourcePath, workspace.targetPath);
    openToOthers(workspace);
    // The workspace is opened to others first, and then the source's modes are cleared to none.
    // The other user can reach the folder and the target, but not the source.
    ASSERT_TRUE(QFile::setPermissions(workspace.sourcePath, {}));

    // No options for the script here: the other user runs with the default disk, and only the file
    // modes stand in the way.
    const ProgramRun run = runAsOrdinaryUser({}, {workspace.sourcePath, workspace.targetPath});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.startsWith(
        u"HATA: %1 dosyasını okuma/yazma izniniz yok. Dosyanın izinlerini denetletin "
        "ya da dosyayı izniniz olan bir klasöre kopyalayın.\n"_s.arg(workspace.sourcePath)))
        << run.err.toStdString();
    EXPECT_FALSE(lineAfterTheFirst(run.err).isEmpty()) << run.err.toStdString();
}

TEST(ProgramTest, exitsTwoWhenTheTemporaryDiskHasNoRoomForTheCopy)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "the small private disk is a Linux mount made by as_ordinary_user.sh";
#endif
    const korvat::test::TestWorkspace workspace;
    korvat::test::createCarryOverSource(workspace.sourcePath);
    korvat::test::createCarriedTarget(workspace.sourcePath, workspace.targetPath);
    openToOthers(workspace);

    // Its temporary folder on a disk smaller than the database.
    const ProgramRun run = runAsOrdinaryUser({u"--disk-size=256k"_s, u"--temp-on-disk"_s},
                                             {workspace.sourcePath, workspace.targetPath});
    // A clean exit with an empty stderr is read as the small mount not having been made, so the
    // test is skipped rather than failed.
    if (run.exitCode == 0 && run.err.isEmpty())
        GTEST_SKIP() << "the system allows no private mount for a small disk here";
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.startsWith(
        u"HATA: Kontrol için %1 dosyasının geçici kopyası alınamadı: "_s.arg(workspace.sourcePath)))
        << run.err.toStdString();
    // The folder's name comes before this text and is not checked, since it depends on where the
    // temporary folder lies.
    EXPECT_TRUE(
        run.err.contains(u" klasörünün bulunduğu diskte yer kalmadı. Yer açın ya da TMPDIR ile yeri olan "
                         "bir klasör gösterip kontrolü yeniden çalıştırın.\n"_s))
        << run.err.toStdString();
    EXPECT_FALSE(lineAfterTheFirst(run.err).isEmpty()) << run.err.toStdString();
}

TEST(ProgramTest, exitsTwoWithATurkishMessageWhenASourceIsOfAnOlderStructure)
{
    const korvat::test::TestWorkspace workspace;
    korvat::test::createCarryOverSource(workspace.sourcePath);
    korvat::test::createCarriedTarget(workspace.sourcePath, workspace.targetPath);
    // The source and its carry-over are made first, and only then is the source marked as older.
    korvat::test::markOlderStructure(workspace.sourcePath);

    const ProgramRun run = runProgram({workspace.sourcePath, workspace.targetPath});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(u"Firebird'ün daha eski bir sürümüyle oluşturulmuş"_s))
        << run.err.toStdString();
}

// A client without an engine beside it, as the Windows release ships, and no
// server answering on this computer: the operator is told that a Firebird
// server must run here and which setting names another port; the client's
// own words follow.
TEST(ProgramTest, exitsTwoSayingAServerMustRunWhereNeitherAnEngineNorAServerOpensAFile)
{
    const CarriedPair pair;
    const korvat::test::TestWorkspace& workspace = pair.workspace;
    // The client root is a folder inside the workspace, holding only the firebird.conf written
    // below.
    const QString clientRoot = workspace.path(u"istemci"_s);
    ASSERT_TRUE(QDir().mkpath(clientRoot));
    // Port 1: nothing listens there, and a connection is refused at once.
    writeFile(clientRoot + u"/firebird.conf"_s, "Providers = Remote, Loopback\nRemoteServicePort = 1\n");
    korvat::test::KeptSettings settings(workspace.path(u"ayarlar"_s));
    // The kept setting gives the program the same port 1 that the message quotes as "1 numaralı
    // port".
    settings.setValue(u"YerelSunucuPortu"_s, 1);
    QProcessEnvironment environment = settings.environment();
    // FIREBIRD points the client at clientRoot, where the firebird.conf above lies.
    environment.insert(u"FIREBIRD"_s, clientRoot);

    const ProgramRun run = runProgram({workspace.sourcePath, workspace.targetPath}, environment);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(
        u"%1 dosyası açılamadı: bu bilgisayarda bir Firebird sunucusu çalışmalı. Programın yanında gömülü "
        "Firebird motoru olmadığından dosya bu bilgisayardaki Firebird sunucusu üzerinden açılır, ama yanıt "
        "veren bir sunucu yok (1 numaralı port da denendi). Firebird sunucusunu başlatın; sunucu başka bir "
        "portta çalışıyorsa o portu programın ayar dosyasına YerelSunucuPortu olarak yazın\r\n"_s.arg(
            QDir::toNativeSeparators(workspace.sourcePath))))
        << run.err.toStdString();
}

TEST(ProgramTest, exitsTwoSendingATargetOfANewerStructureToItsServer)
{
    const korvat::test::TestWorkspace workspace;
    korvat::test::createCarryOverSource(workspace.sourcePath);
    korvat::test::createCarriedTarget(workspace.sourcePath, workspace.targetPath);
    korvat::test::markNewerStructure(workspace.targetPath);

    const ProgramRun run = runProgram({workspace.sourcePath, workspace.targetPath});
    EXPECT_EQ(run.exitCode, 2);
    // Here the path is quoted as it was given, and the advice follows after a CR LF.
    EXPECT_TRUE(run.err.contains(
        u"%1 dosyası Firebird'ün daha yeni bir sürümüyle (Firebird 4 ya da 5) oluşturulmuş (disk yapısı "
        "13.0); bu programın Firebird 3 motoru onu açamıyor.\r\nDosyayı, onu oluşturan Firebird sunucusu "
        "üzerinden açın: o sunucunun bu bilgisayardaki portunu programın ayar dosyasına YerelSunucuPortu "
        "olarak yazın"_s.arg(workspace.targetPath)))
        << run.err.toStdString();
    // The word gbak must not appear anywhere in the message.
    EXPECT_FALSE(run.err.contains(u"gbak"_s)) << run.err.toStdString();
}

TEST(ProgramTest, exitsTwoSendingARealFileOfFirebird4ToItsServer)
{
    FIREBIRD4_SERVER_OR_GTEST_SKIP(server);
    const korvat::test::TestWorkspace workspace;
    korvat::test::createCarryOverSource(workspace.sourcePath);
    server->createDatabase(u"yeni4.fdb"_s);
    // A copy: the file itself may still be open in the server.
    const QString target = workspace.path(u"YENI4.FDB"_s);
    // The database is read through databasePath, the server's file location, which this process
    // can copy.
    ASSERT_TRUE(QFile::copy(server->databasePath(u"yeni4.fdb"_s), target));

    const ProgramRun run = runProgram({workspace.sourcePath, target});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(
        u"%1 dosyası Firebird'ün daha yeni bir sürümüyle (Firebird 4 ya da 5) oluşturulmuş (disk yapısı "
        "13.0); bu programın Firebird 3 motoru onu açamıyor.\r\nDosyayı, onu oluşturan Firebird sunucusu "
        "üzerinden açın"_s.arg(target)))
        << run.err.toStdString();
}

// This computer's client configured against the server's defaults (Srp
// logins, encryption required): a Turkish line says which setting, then the
// server's own text.
TEST(ProgramTest, exitsTwoTellingWhichClientSettingTheServerRefuses)
{
    FIREBIRD4_SERVER_OR_GTEST_SKIP(server);
    const QString source = server->createDatabase(u"ayar-kaynak.fdb"_s);
    const QString target = server->createDatabase(u"ayar-hedef.fdb"_s);
    const korvat::test::TempFolder client;
    // The message file is linked from a fixed x86_64 Linux location into the client folder that
    // FIREBIRD names below.
    ASSERT_TRUE(QFile::link(u"/usr/lib/x86_64-linux-gnu/firebird/3.0/firebird.msg"_s,
                            client.filePath(u"firebird.msg"_s)));
    // No login comes from the environment, and the client root points at the temporary folder.
    QProcessEnvironment environment = withLogin();
    environment.insert(u"FIREBIRD"_s, client.path());

    // Each pair is a firebird.conf line and the text expected on stderr for it: the Turkish
    // explanation, CR LF, then the server's own English line.
    const QList<std::pair<QByteArray, QString>> refused = {
        {"WireCrypt = Disabled\n",
         u"Sunucu bu bilgisayarın bağlantı şifreleme ayarını kabul etmiyor: bu bilgisayardaki firebird.conf "
         "dosyasının WireCrypt ayarını sunucununkiyle uyumlu yapın (biri Required iken öteki Disabled "
         "olamaz).\r\nIncompatible wire encryption levels requested on client and server"_s},
        {"AuthClient = Legacy_Auth\n",
         u"Sunucu bu bilgisayarın giriş yöntemini kabul etmiyor: bu bilgisayardaki firebird.conf dosyasının "
         "AuthClient ayarı, sunucunun AuthServer ayarındaki yöntemlerden birini (örneğin Srp) içermeli; "
         "ayrıntısı sunucunun firebird.log dosyasında.\r\nError occurred during login"_s},
    };
    for (const auto& [setting, explained] : refused) {
        // The same file is overwritten for each setting, so only one refused setting is in effect
        // for each run.
        writeFile(client.filePath(u"firebird.conf"_s), setting);
        const ProgramRun run = runProgram({source, target}, environment);
        EXPECT_EQ(run.exitCode, 2) << setting.constData();
        EXPECT_TRUE(run.err.contains(explained)) << run.err.toStdString();
    }
}

TEST(ProgramTest, exitsTwoWithATurkishMessageWhenAnotherProgramHoldsTheTarget)
{
    const korvat::test::TestWorkspace workspace;
    korvat::test::createCarryOverSource(workspace.sourcePath);
    korvat::test::createCarriedTarget(workspace.sourcePath, workspace.targetPath);
    const korvat::test::TestDatabase held = workspace.attachTarget();  // this process's engine keeps it open

    const ProgramRun run = runProgram({workspace.sourcePath, workspace.targetPath});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(u"Dosya bu bilgisayarda başka bir programda açık"_s))
        << run.err.toStdString();
#ifdef Q_OS_WIN
    // Windows refuses the engine the file at its opening: another program's
    // handle shares no writing.
    const QString operation = u"CreateFile (open)"_s;
#else
    // On Linux the engine's line names a lock operation instead of a failed open.
    const QString operation = u"lock"_s;
#endif
    // The English line must follow the Turkish advice's newline directly.
    EXPECT_TRUE(run.err.contains(
        u"kontrolü yeniden çalıştırın.\nI/O error during \"%1\" operation for file \"%2\""_s.arg(
            operation, workspace.targetPath)))
        << run.err.toStdString();
}

TEST(ProgramTest, checksWithTheLoginOfIscUserAndIscPassword)
{
    if (korvat::test::serversRunOnAnotherSystem())
        GTEST_SKIP() << "the host's Linux server refuses, as of another ODS, a file this program's Windows "
                        "engine made: its header names another system";
    // Each call makes its own UUID-named pair on the shared server.
    const ServedCarryOver served = carryOverBehindAnotherPassword();
    const ProgramRun run =
        runProgram({u"--stok-bakiyesi"_s, served.source, served.target},
                   withLogin(u"SYSDBA"_s, QString::fromLatin1(korvat::test::kAnotherPassword)));
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
}

TEST(ProgramTest, theLoginOfItsOptionsWinsOverTheEnvironment)
{
    if (korvat::test::serversRunOnAnotherSystem())
        GTEST_SKIP() << "the host's Linux server refuses, as of another ODS, a file this program's Windows "
                        "engine made: its header names another system";
    const ServedCarryOver served = carryOverBehindAnotherPassword();
    const korvat::test::TempFolder folder;
    const QString passwordFile = folder.filePath(u"sifre"_s);
    // The password is the file's first line, ended by a newline.
    writeFile(passwordFile, QByteArray(korvat::test::kAnotherPassword) + "\n");
    // The modes are owner-only (600), since a group-readable file is refused, as the last test
    // shows.
    ASSERT_TRUE(QFile::setPermissions(passwordFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // The environment names another user with a wrong password, so an exit of 0 can only come from
    // the options' login.
    const ProgramRun run = runProgram({u"--kullanici"_s, u"SYSDBA"_s, u"--sifre-dosyasi"_s, passwordFile,
                                       u"--stok-bakiyesi"_s, served.source, served.target},
                                      withLogin(u"BASKASI"_s, u"yanlis"_s));
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
}

TEST(ProgramTest, exitsTwoWithATurkishMessageWhenTheServerRefusesTheLogin)
{
    const ServedCarryOver served = carryOverBehindAnotherPassword();
    // No login is given in either the options or the environment, yet the refusal names SYSDBA.
    const ProgramRun run = runProgram({served.source, served.target}, withLogin());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.startsWith(
        u"HATA: Kaynak veritabanı açılamadı: %1\n"
        "Sunucu SYSDBA kullanıcı adını ve şifresini kabul etmedi. Veritabanının kullanıcı adını ve şifresini "
        "--kullanici AD ve --sifre-dosyasi DOSYA seçenekleriyle (şifre dosyanın ilk satırında) ya da "
        "ISC_USER ve ISC_PASSWORD ortam değişkenleriyle verin.\n"_s.arg(served.source)))
        << run.err.toStdString();
}

// Each report form, its option and the name its refusal gives it.
struct ReportForm {
    // option is the command-line flag, what is the name the refusal gives the form, and suffix is
    // the file extension the tests use.
    QString option;
    QString what;
    QString suffix;
};
// The order csv, xlsx, pdf matters: the link test matches its list of opening bytes to this list
// by index.
const QList<ReportForm> reportForms = {{u"--csv"_s, u"CSV dosyası"_s, u"csv"_s},
                                       {u"--xlsx"_s, u"Excel dosyası"_s, u"xlsx"_s},
                                       {u"--pdf"_s, u"PDF dosyası"_s, u"pdf"_s}};

[[maybe_unused]] QString reportRefusal(const ReportForm& form, const QString& path, const QString& kind)
{
    // %1 is the form's name, %2 the path as given and %3 the node's kind. For a folder named with
    // --csv, for example, this reads "CSV dosyası yazılmadı: … bir dosya değil, bir klasör."
    return u"HATA: %1 yazılmadı: %2 bir dosya değil, %3. Rapor için bir dosya adı verin.\n"_s.arg(form.what,
                                                                                                  path, kind);
}

// FIFOs, device nodes, symbolic and hard links and file modes, as Unix has
// them: Linux only.
#ifndef Q_OS_WIN
// Refused before either database is attached: no progress line, no summary,
// the node as it was and nothing left beside it.
TEST(ProgramTest, refusesAReportPathThatNamesAFifoAFolderOrASocket)
{
    const CarriedPair pair;
    const korvat::test::TestWorkspace& workspace = pair.workspace;
    const QString fifo = workspace.path(u"boru"_s);
    makeFifo(fifo);
    const QString folder = workspace.path(u"klasor"_s);
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString socket = workspace.path(u"soket"_s);
    // The Python one-liner binds a Unix socket at the path. Binding creates the socket node, and
    // the node stays there after the process exits.
    ASSERT_EQ(
        QProcess::execute(
            QStringLiteral(KORVAT_PYTHON3),
            {u"-c"_s, u"import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])"_s, socket}),
        0);
    // The workspace is listed once before any run and compared with the listing at the end.
    const QStringList before = folderEntries(workspace.folder.path());

    // There are nine runs, three forms times three node kinds. Each run names both valid
    // databases, so only the report path can be refused.
    for (const ReportForm& form : reportForms) {
        for (const auto& [node, kind] :
             {std::pair{fifo, u"bir FIFO (adlandırılmış boru)"_s}, std::pair{folder, u"bir klasör"_s},
              std::pair{socket, u"bir soket"_s}}) {
            const ProgramRun run =
                runProgram({form.option, node, workspace.sourcePath, workspace.targetPath});
            EXPECT_EQ(run.exitCode, 2) << form.option.toStdString();
            EXPECT_EQ(run.err, reportRefusal(form, node, kind));
            // An empty stdout shows that no progress line or summary was printed.
            EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        }
    }
    EXPECT_EQ(nodeKind(fifo), S_IFIFO);
    EXPECT_EQ(nodeKind(folder), S_IFDIR);
    EXPECT_EQ(nodeKind(socket), S_IFSOCK);
    // The folder given as a report path is still empty after all nine runs.
    EXPECT_TRUE(folderEntries(folder).isEmpty());
    EXPECT_EQ(folderEntries(workspace.folder.path()), before);
}

TEST(ProgramTest, refusesADeviceAsAReportADatabaseOrAPasswordFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a device node is made by root only";
    const CarriedPair pair;
    const korvat::test::TestWorkspace& workspace = pair.workspace;
    // full serves as a report path, and zero as a target and as a password file.
    const QString full = workspace.path(u"full"_s);
    makeMemoryDevice(full, 7);
    const QString zero = workspace.path(u"zero"_s);
    makeMemoryDevice(zero, 5);
    const QStringList before = folderEntries(workspace.folder.path());

    for (const ReportForm& form : reportForms) {
        // The same device is tried under each of the three report options.
        const ProgramRun run = runProgram({form.option, full, workspace.sourcePath, workspace.targetPath});
        EXPECT_EQ(run.exitCode, 2) << form.option.toStdString();
        EXPECT_EQ(run.err, reportRefusal(form, full, u"bir aygıt"_s));
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    }
    // The device node is given as the target database.
    const ProgramRun asTarget = runProgram({workspace.sourcePath, zero});
    EXPECT_EQ(asTarget.exitCode, 2);
    EXPECT_EQ(
        asTarget.err,
        u"HATA: Hedef veritabanı açılmadı: %1 bir dosya değil, bir aygıt. Doğru .FDB dosyasını seçin.\n"_s
            .arg(zero));
    // Read as it is, a device that never ends would fill the memory.
    const ProgramRun asPassword =
        runProgram({u"--sifre-dosyasi"_s, zero, workspace.sourcePath, workspace.targetPath});
    EXPECT_EQ(asPassword.exitCode, 2);
    EXPECT_EQ(asPassword.err, u"HATA: Şifre dosyası okunmadı: %1 bir dosya değil, bir aygıt\n"_s.arg(zero));

    // Both nodes are still character devices after the runs.
    EXPECT_EQ(nodeKind(full), S_IFCHR);
    EXPECT_EQ(nodeKind(zero), S_IFCHR);
    EXPECT_EQ(folderEntries(workspace.folder.path()), before);
}

// A link named as a report leads to the file that gets it; the link stays,
// one of them relative to its own folder.
TEST(ProgramTest, writesEachReportThroughALinkThatStaysALink)
{
    const CarriedPair pair;
    const korvat::test::TestWorkspace& workspace = pair.workspace;
    const korvat::test::TempFolder links;
    QStringList arguments;
    // Each form gets an old report file holding "eski rapor" and a link to it in a separate
    // folder. Only the csv link is relative, resolved from the links folder.
    for (const ReportForm& form : reportForms) {
        const QString file = workspace.path(u"rapor.%1"_s.arg(form.suffix));
        writeFile(file, "eski rapor");
        const QString link = links.filePath(u"bag.%1"_s.arg(form.suffix));
        ASSERT_TRUE(
            QFile::link(form.suffix == u"csv"_s ? QDir(links.path()).relativeFilePath(file) : file, link));
        // Each option and its link are added in reportForms order, so the run writes all three
        // reports at once.
        arguments << form.option << link;
    }
    const QStringList before = folderEntries(workspace.folder.path());

    const ProgramRun run = runProgram(arguments + QStringList{workspace.sourcePath, workspace.targetPath});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    // These are the expected opening bytes for each form, in reportForms order. Each check shows
    // that "eski rapor" was replaced.
    const QList<QByteArray> starts = {"\xEF\xBB\xBFt\xC3\xBCr;kod", "PK\x03\x04", "%PDF"};
    for (qsizetype i = 0; i < reportForms.size(); ++i) {
        const QString suffix = reportForms[i].suffix;
        // lstat shows that each link is still a symbolic link after the run.
        EXPECT_EQ(nodeKind(links.filePath(u"bag.%1"_s.arg(suffix))), S_IFLNK) << suffix.toStdString();
        EXPECT_TRUE(
            korvat::test::fileContents(workspace.path(u"rapor.%1"_s.arg(suffix))).startsWith(starts[i]))
            << suffix.toStdString();
    }
    // entryList sorts by name by default, so bag.pdf comes before bag.xlsx.
    EXPECT_EQ(folderEntries(links.path()), (QStringList{u"bag.csv"_s, u"bag.pdf"_s, u"bag.xlsx"_s}));
    // The workspace gains and loses no entry: the reports went into the existing files.
    EXPECT_EQ(folderEntries(workspace.folder.path()), before);
}

// A FIFO held the attach for good, deaf to SIGTERM and Ctrl+C.
TEST(ProgramTest, refusesADatabasePathThatNamesAFifoOrAFolderAtOnce)
{
    const CarriedPair pair;
    const korvat::test::TestWorkspace& workspace = pair.workspace;
    const QString fifo = workspace.path(u"BORU.FDB"_s);
    makeFifo(fifo);

    // The FIFO is given as the source database.
    const ProgramRun asSource = runProgram({fifo, workspace.targetPath});
    EXPECT_EQ(asSource.exitCode, 2);
    EXPECT_EQ(asSource.err, u"HATA: Kaynak veritabanı açılmadı: %1 bir dosya değil, bir FIFO (adlandırılmış "
                            "boru). Doğru .FDB dosyasını seçin.\n"_s.arg(fifo));
    // The workspace folder itself is given as the target.
    const ProgramRun asTarget = runProgram({workspace.sourcePath, workspace.folder.path()});
    EXPECT_EQ(asTarget.exitCode, 2);
    EXPECT_EQ(
        asTarget.err,
        u"HATA: Hedef veritabanı açılmadı: %1 bir dosya değil, bir klasör. Doğru .FDB dosyasını seçin.\n"_s
            .arg(workspace.folder.path()));
    // The FIFO is still a FIFO after both runs.
    EXPECT_EQ(nodeKind(fifo), S_IFIFO);
}

TEST(ProgramTest, refusesOneFileAsSourceAndTargetUnderAnyName)
{
    const CarriedPair pair;
    const korvat::test::TestWorkspace& workspace = pair.workspace;
    const QString target = workspace.targetPath;
    // The same path is given twice.
    const ProgramRun same = runProgram({target, target});
    EXPECT_EQ(same.exitCode, 2);
    EXPECT_EQ(same.err,
              u"HATA: Kaynak ve hedef aynı dosya: %1. Kaynak ve hedef farklı olmalıdır.\n"_s.arg(target));

    const QString hardLink = workspace.path(u"IKINCI.FDB"_s);
    // A hard link shares the target's file under a second name, and a symbolic link points at its
    // path. Each must be refused as the same file, and the message names both paths.
    ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(hardLink).constData()), 0);
    const QString symbolicLink = workspace.path(u"BAG.FDB"_s);
    ASSERT_TRUE(QFile::link(target, symbolicLink));
    for (const QString& other : {hardLink, symbolicLink}) {
        const ProgramRun run = runProgram({other, target});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err, u"HATA: Kaynak ve hedef aynı dosyanın iki adı: %1 ve %2. Kaynak ve hedef farklı "
                           "olmalıdır.\n"_s.arg(other, target));
    }
}

// Held as ssh holds a private key; a password is a short first line.
TEST(ProgramTest, refusesAPasswordFileOthersMayReadOrThatIsNoFileOrTooLong)
{
    const CarriedPair pair;
    const korvat::test::TestWorkspace& workspace = pair.workspace;
    // Each run passes the given password file along with both valid databases, so only the
    // password file can cause a refusal.
    const auto refusal = [&](const QString& passwordFile) {
        return runProgram({u"--sifre-dosyasi"_s, passwordFile, workspace.sourcePath, workspace.targetPath});
    };
    const QString readable = workspace.path(u"sifre"_s);
    writeFile(readable, "masterkey\n");
    // Group-readable (640) is already enough to be refused.
    ASSERT_TRUE(QFile::setPermissions(readable, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadGroup));
    const ProgramRun byGroup = refusal(readable);
    EXPECT_EQ(byGroup.exitCode, 2);
    EXPECT_EQ(byGroup.err, u"HATA: Şifre dosyasını başkaları da okuyabiliyor: %1; yalnız sahibi okuyabilmeli "
                           "(chmod 600)\n"_s.arg(readable));

    const QString fifo = workspace.path(u"sifre-borusu"_s);
    makeFifo(fifo);
    const ProgramRun fromFifo = refusal(fifo);
    EXPECT_EQ(fromFifo.exitCode, 2);
    EXPECT_EQ(
        fromFifo.err,
        u"HATA: Şifre dosyası okunmadı: %1 bir dosya değil, bir FIFO (adlandırılmış boru)\n"_s.arg(fifo));

    const QString tooLong = workspace.path(u"uzun-sifre"_s);
    // The file holds 5000 x's before its newline, past the 4096-byte limit that the message names.
    writeFile(tooLong, QByteArray(5000, 'x') + "\n");
    // The modes are owner-only, so the line's length is the only ground for refusal.
    ASSERT_TRUE(QFile::setPermissions(tooLong, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const ProgramRun longLine = refusal(tooLong);
    EXPECT_EQ(longLine.exitCode, 2);
    EXPECT_EQ(longLine.err, u"HATA: Şifre dosyasının ilk satırı 4096 bayttan uzun: %1; şifre dosyanın ilk "
                            "satırı olmalı\n"_s.arg(tooLong));
}

#endif

}  // namespace
