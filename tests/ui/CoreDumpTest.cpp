// A password typed into "Veritabanı girişi" is in no core of the window:
// neither one the kernel writes when it crashes nor one taken of it with
// gdb's gcore. The window keeps working as before.
#include "tests/ui/UiTest.h"
#include "tests/ui/WindowHarness.h"
#include "tools/builder/MasterRows.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <csignal>
#include <optional>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using korvat::test::LoopbackServer;

namespace {

// Whether the file holds the text in UTF-8 (the bytes the client library is
// given for an ASCII password) or in UTF-16 (as Qt keeps it).
bool fileHolds(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return false;
    const uchar* mapped = file.map(0, file.size());
    if (!mapped)
        return false;
    const QByteArrayView contents(mapped, file.size());
    const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()),
                           text.size() * qsizetype(sizeof(char16_t)));
    return contents.indexOf(text.toUtf8()) >= 0 || contents.indexOf(utf16) >= 0;
}

// A crash of a copy of this process (SIGABRT in a child) in a folder of its
// own, without a limit on its core; with `dumpableAgain` the child first
// undoes PR_SET_DUMPABLE 0, as a process that never held a password would be.
// The core the kernel wrote, or nothing when it wrote none.
std::optional<QString> crash(const QTemporaryDir& folder, bool dumpableAgain)
{
    const QByteArray place = QFile::encodeName(folder.path());
    const pid_t child = ::fork();
    if (child == 0) {
        // Only calls that are safe in the child of a process with threads.
        const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
        ::setrlimit(RLIMIT_CORE, &unlimited);
        if (::chdir(place.constData()) != 0)
            ::_exit(3);
        if (dumpableAgain)
            ::prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
        ::signal(SIGABRT, SIG_DFL);
        sigset_t abortSignal;
        ::sigemptyset(&abortSignal);
        ::sigaddset(&abortSignal, SIGABRT);
        ::sigprocmask(SIG_UNBLOCK, &abortSignal, nullptr);
        ::raise(SIGABRT);
        ::_exit(4);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFSIGNALED(status) || !WCOREDUMP(status))
        return std::nullopt;
    const QStringList written = QDir(folder.path()).entryList(QDir::Files);
    return written.isEmpty() ? std::nullopt : std::optional<QString>(folder.filePath(written.constFirst()));
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
constexpr bool underAddressSanitizer = true;
#else
constexpr bool underAddressSanitizer = false;
#endif

class CoreDumpTest : public WindowTestCase {
    Q_OBJECT

private:
    std::unique_ptr<LoopbackServer> m_server;
    QString m_password;

    // A stock transfer into a new database of a server that refuses the
    // product's login, attached with m_password typed into the login dialog.
    void carryIntoTheGuardedDatabase()
    {
        {
            korvat::test::TestDatabase source = h->createSource();
            korvat::test::addCards(source, 3);
        }
        h->chooseSource(h->sourcePath);
        const QString target =
            m_server->createDatabase(u"g%1.fdb"_s.arg(QUuid::createUuid().toString(QUuid::Id128)));
        h->dialogs.chooseFile(target).enterLogin(u"SYSDBA"_s, m_password);
        h->window->SpeedButton2->click();
        QVERIFY(dm->IBDatabase2.connected());
        h->transfer(h->window->Button2);
        QCOMPARE(h->messages().last(), u"Stoklar aktarıldı"_s);
    }

    // A core of this process by gdb's gcore, with gdb's settings given first.
    void takeCore(const QString& path, const QStringList& settings)
    {
        QStringList arguments{u"-nx"_s, u"-q"_s, u"-batch"_s, u"-p"_s,
                              QString::number(QCoreApplication::applicationPid())};
        for (const QString& setting : settings)
            arguments << u"-ex"_s << setting;
        arguments << u"-ex"_s << u"gcore "_s + path;
        QProcess gdb;
        gdb.start(u"gdb"_s, arguments);
        QVERIFY(gdb.waitForFinished(240'000));
        QVERIFY2(gdb.exitCode() == 0 && QFileInfo(path).size() > 0, gdb.readAllStandardError().constData());
    }

private slots:
    void initTestCase()
    {
        // Another for every run, so that nothing but this run's memory holds it.
        m_password = u"Gz-%1"_s.arg(QUuid::createUuid().toString(QUuid::Id128));
        m_server = std::make_unique<LoopbackServer>(m_password);
        m_server->start();
    }
    void cleanupTestCase() { m_server.reset(); }

    // Runs first: nothing here has asked for a password yet.
    void theProductsOwnLoginLeavesCoresAsTheyWere()
    {
        h->chooseTarget(h->createDatabase(u"yerel.fdb"_s));
        QVERIFY(dm->IBDatabase2.connected());
        QCOMPARE(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 1);
    }

    void aCoreTakenWithGcoreAfterTheLoginHoldsNoPassword()
    {
        if (::geteuid() != 0)
            QSKIP("Only root may take a core of a process that keeps its cores closed.");
        if (QStandardPaths::findExecutable(u"gdb"_s).isEmpty())
            QSKIP("gdb is not installed.");
        if (underAddressSanitizer)
            QSKIP("A whole core of a sanitized process holds the sanitizer's shadow memory: terabytes.");
        carryIntoTheGuardedDatabase();
        if (QTest::currentTestFailed())
            return;
        QTemporaryDir cores;
        QVERIFY(cores.isValid());

        const QString honoured = cores.filePath(u"honoured.core"_s);
        takeCore(honoured, {});
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!fileHolds(honoured, m_password));

        // gdb told to ignore what the process asked dumps its memory as it
        // would any process's: the password is there to be found.
        const QString everything = cores.filePath(u"everything.core"_s);
        takeCore(everything, {u"set use-coredump-filter off"_s, u"set dump-excluded-mappings on"_s});
        if (QTest::currentTestFailed())
            return;
        QVERIFY(fileHolds(everything, m_password));
    }

    void aCrashAfterTheLoginWritesNoCore()
    {
        QFile pattern(u"/proc/sys/kernel/core_pattern"_s);
        QVERIFY(pattern.open(QIODevice::ReadOnly));
        const QByteArray corePattern = pattern.readAll().trimmed();
        if (corePattern.startsWith('|') || corePattern.contains('/'))
            QSKIP("This machine sends cores away from the crashing process's folder (kernel.core_pattern).");
        if (underAddressSanitizer)
            QSKIP("A core of a sanitized process holds the sanitizer's shadow memory: terabytes.");
        carryIntoTheGuardedDatabase();
        if (QTest::currentTestFailed())
            return;

        QTemporaryDir dumpable;
        const std::optional<QString> control = crash(dumpable, true);
        if (!control)
            QSKIP("This machine writes no core of a crashing process here, dumpable or not.");
        QVERIFY(!fileHolds(*control, m_password));  // a system that dumps all the same finds no memory

        QTemporaryDir guarded;
        QVERIFY(!crash(guarded, false));
    }
};

UI_TEST(CoreDumpTest);
#include "CoreDumpTest.moc"
