/*
 * Starts and watches server programs and runs one-off server tools for the tests, with one of two
 * implementations chosen at compile time. In the Windows build the code expects to run under Wine:
 * each program is started on the Linux host through Wine's unix spawn entry, with paths translated
 * by hostPath. A started server writes its host PID to a file that waitForStarted polls, and later
 * state is read from the host's /proc through drive Z:. In that build running, processId,
 * waitForEnd, terminate and kill can see the program only after waitForStarted has read the PID.
 * In the other build QProcess runs programs directly, and paths are used as given.
 */
#include "tools/builder/ServerProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <csignal>
#include <sys/prctl.h>
#endif

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace korvat::test {

#ifdef Q_OS_WIN

namespace {

constexpr int kPollMs = 20;

// Wine's own entry points: a host program started from Windows code, and the
// host's name of a Windows path. Neither exists on Windows itself.
template <typename Function>
Function wineEntry(const wchar_t* module, const char* name)
{
    // GetProcAddress returns null when the module lacks the export, as on Windows proper, and the
    // throw turns that into a readable error.
    const auto entry = reinterpret_cast<Function>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(module), name)));
    if (!entry)
        throw std::runtime_error(std::string("the test servers run on Wine's Linux host only (no ") + name + ")");
    return entry;
}

// Runs argv on the host; with `wait`, returns its exit status.
long spawnOnHost(const QStringList& arguments, bool wait)
{
    using Spawn = long(__cdecl*)(char* const argv[], int wait);
    // The lookup is static, so it runs once, on the first spawn.
    static const Spawn spawn = wineEntry<Spawn>(L"ntdll.dll", "__wine_unix_spawnvp");
    // texts keeps the UTF-8 buffers alive and is not changed after argv is built, because argv
    // holds raw pointers into them until spawn returns.
    QList<QByteArray> texts;
    for (const QString& argument : arguments)
        texts << argument.toUtf8();
    std::vector<char*> argv;
    for (QByteArray& text : texts)
        argv.push_back(text.data());
    // argv is null-terminated, as a spawnvp-style call requires.
    argv.push_back(nullptr);
    return spawn(argv.data(), wait ? 1 : 0);
}

QStringList withEnvironment(const ProgramEnvironment& environment, const QStringList& command)
{
    // The variables are passed as NAME=value arguments to env, so they reach only the command and
    // leave Wine's own environment unchanged.
    QStringList arguments{u"/usr/bin/env"_s};
    for (const auto& [name, value] : environment)
        arguments << name + QLatin1Char('=') + value;
    return arguments + command;
}

}  // namespace

bool serversRunOnAnotherSystem()
{
    return true;
}

QString hostPath(const QString& path)
{
    using UnixName = char*(__cdecl*)(const wchar_t*);
    static const UnixName unixName = wineEntry<UnixName>(L"kernel32.dll", "wine_get_unix_file_name");
    // The path is made absolute, cleaned and given backslashes, because the Wine call takes a
    // Windows path as UTF-16. The returned buffer is copied and then released to the process heap.
    const QString native = QDir::toNativeSeparators(QDir::cleanPath(QDir(path).absolutePath()));
    char* name = unixName(reinterpret_cast<const wchar_t*>(native.utf16()));
    if (!name)
        throw std::runtime_error("Wine has no host path for " + native.toStdString());
    QString host = QString::fromUtf8(name);
    ::HeapFree(::GetProcessHeap(), 0, name);
    // Wine names a drive's files through its link in dosdevices ("c:",
    // "z:"), whose colon Firebird would read as a server's name: the links
    // are followed as a default prefix lays them out. (No static here: a
    // shared server's destructor calls this while the program's statics end.)
    const QRegularExpression driveLink(u"^(.*)/dosdevices/([a-y]):(/|$)"_s);
    // For example, ".../.wine/dosdevices/c:/x" becomes ".../.wine/drive_c/x": the prefix and "c:"
    // are replaced. Drive z is left out of the pattern for the next step.
    if (const QRegularExpressionMatch drive = driveLink.match(host); drive.hasMatch())
        host.replace(0, drive.capturedEnd(2) + 1, drive.captured(1) + u"/drive_"_s + drive.captured(2));
    // Drive z is the host's root, so ".../dosdevices/z:/tmp/a" becomes "/tmp/a".
    const QRegularExpression rootLink(u"^.*/dosdevices/z:(/|$)"_s);
    if (const QRegularExpressionMatch root = rootLink.match(host); root.hasMatch())
        host.replace(0, root.capturedEnd(0), u"/"_s);
    return host;
}

QString systemFile(const QString& linuxPath)
{
    // A host path seen from Windows through drive Z:, so "/tmp/a" becomes "Z:/tmp/a".
    return u"Z:"_s + linuxPath;
}

bool makeSymbolicLink(const QString& target, const QString& link)
{
    // With -sfn an existing link is replaced rather than followed into a directory; the result is
    // true only when ln exits with status 0.
    return spawnOnHost({u"/bin/ln"_s, u"-sfn"_s, hostPath(target), hostPath(link)}, true) == 0;
}

void removeFolderTree(const QString& folder)
{
    // The exit status of rm is ignored.
    if (QFileInfo::exists(folder))
        spawnOnHost({u"/bin/rm"_s, u"-rf"_s, u"--"_s, hostPath(folder)}, true);
}

ServerToolRun runServerTool(const QStringList& command, const ProgramEnvironment& environment, const QByteArray& input,
                      const QString& scratch, int timeoutMs)
{
    // The host program's input and output pass through two fixed file names in scratch, so two
    // runs at the same time need different scratch folders.
    const QString in = scratch + u"/program.in"_s;
    const QString out = scratch + u"/program.out"_s;
    QFile inFile(in);
    // If the input cannot be written in full, the run returns a default ServerToolRun without
    // starting anything.
    if (!inFile.open(QIODevice::WriteOnly | QIODevice::Truncate) || inFile.write(input) != input.size())
        return {};
    inFile.close();
    // The script takes the input file, the output file and the seconds, shifts them off and execs
    // timeout on the remaining command, so the exit status is timeout's. Milliseconds round up to
    // whole seconds: 1500 becomes 2.
    const QStringList arguments =
        QStringList{u"/bin/sh"_s, u"-c"_s, uR"(in=$1 out=$2 s=$3; shift 3; exec timeout "$s" "$@" <"$in" >"$out" 2>&1)"_s,
                    u"sh"_s, hostPath(in), hostPath(out), QString::number((timeoutMs + 999) / 1000)} +
        withEnvironment(environment, command);
    const long status = spawnOnHost(arguments, true);
    QFile outFile(out);
    ServerToolRun run;
    run.finished = status != 124;  // timeout's status for a program it ended
    run.exitCode = static_cast<int>(status);
    if (outFile.open(QIODevice::ReadOnly))
        run.output = QString::fromLocal8Bit(outFile.readAll());
    return run;
}

ServerProcess::ServerProcess(const QStringList& command, const ProgramEnvironment& environment,
                             const QString& logFile)
    : m_pidFile(logFile + u".pid"_s)
{
    // Any old PID file is removed first, so one from an earlier run is not taken for this start.
    QFile::remove(m_pidFile);
    // The shell writes its own PID to a .new file and renames it, so a reader never sees a partly
    // written number. The exec keeps that PID, so it is the server's. The log is appended to, and
    // spawning without waiting lets the constructor return at once.
    spawnOnHost(QStringList{u"/bin/sh"_s, u"-c"_s,
                            uR"(pid=$1 log=$2; shift 2; echo $$ >"$pid.new" && mv "$pid.new" "$pid"; exec "$@" </dev/null >>"$log" 2>&1)"_s,
                            u"sh"_s, hostPath(m_pidFile), hostPath(logFile)} +
                    withEnvironment(environment, command),
                false);
}

ServerProcess::~ServerProcess() = default;

bool ServerProcess::waitForStarted(int timeoutMs, QString* failure)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QFile file(m_pidFile);
        if (file.open(QIODevice::ReadOnly)) {
            // An empty or unreadable number converts to 0, so polling continues every 20 ms until
            // the deadline. failure must not be null.
            m_pid = file.readAll().trimmed().toLongLong();
            if (m_pid > 0)
                return true;
        }
        QThread::msleep(kPollMs);
    }
    *failure = u"the host did not start the program within %1 ms"_s.arg(timeoutMs);
    return false;
}

bool ServerProcess::running() const
{
    if (m_pid <= 0)
        return false;
    // The host's /proc, through Wine's drive for the host's root; a program
    // that ended and was not yet reaped is no longer running.
    QFile stat(u"Z:/proc/%1/stat"_s.arg(m_pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The command name in stat is in parentheses and may itself contain ')' or spaces, so the
    // state letter is read two characters after the last ')'. A 'Z' marks an unreaped process that
    // has ended.
    const qsizetype close = line.lastIndexOf(')');
    return close >= 0 && line.size() > close + 2 && line.at(close + 2) != 'Z';
}

qint64 ServerProcess::processId() const
{
    // Returns 0 unless the program is still running.
    return running() ? m_pid : 0;
}

bool ServerProcess::waitForEnd(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (running()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(kPollMs);
    }
    return true;
}

int ServerProcess::exitCode() const
{
    return -1;  // the host keeps it
}

void ServerProcess::terminate()
{
    // The signal is sent by host PID only while running() says the program is still alive; kill
    // below does the same with SIGKILL.
    if (running())
        spawnOnHost({u"/bin/kill"_s, u"-TERM"_s, QString::number(m_pid)}, true);
}

void ServerProcess::kill()
{
    if (running())
        spawnOnHost({u"/bin/kill"_s, u"-KILL"_s, QString::number(m_pid)}, true);
}

#else

namespace {

QProcessEnvironment environmentWith(const ProgramEnvironment& additions)
{
    // The added variables override system variables of the same name.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : additions)
        environment.insert(name, value);
    return environment;
}

}  // namespace

bool serversRunOnAnotherSystem()
{
    return false;
}

QString hostPath(const QString& path)
{
    return path;
}

QString systemFile(const QString& linuxPath)
{
    return linuxPath;
}

bool makeSymbolicLink(const QString& target, const QString& link)
{
    return QFile::link(target, link);
}

void removeFolderTree(const QString& folder)
{
    QDir(folder).removeRecursively();
}

// scratch is not used in this build.
ServerToolRun runServerTool(const QStringList& command, const ProgramEnvironment& environment, const QByteArray& input,
                      const QString& /*scratch*/, int timeoutMs)
{
    QProcess process;
    process.setProcessEnvironment(environmentWith(environment));
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The first element of command is the program, so command must not be empty.
    process.start(command.first(), command.mid(1));
    process.write(input);
    // Closing the write channel gives the tool end-of-file after its input.
    process.closeWriteChannel();
    ServerToolRun run;
    // A crash or a timeout counts as not finished; in either case the process is killed and given
    // up to 5 seconds to be reaped before its code and output are read.
    run.finished = process.waitForFinished(timeoutMs) && process.exitStatus() == QProcess::NormalExit;
    if (!run.finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    run.exitCode = process.exitCode();
    // The channels are merged, so error output is interleaved with standard output.
    run.output = QString::fromLocal8Bit(process.readAll());
    return run;
}

ServerProcess::ServerProcess(const QStringList& command, const ProgramEnvironment& environment,
                             const QString& logFile)
    : m_process(std::make_unique<QProcess>())
{
    m_process->setProcessEnvironment(environmentWith(environment));
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->setStandardOutputFile(logFile, QIODevice::Append);
    // Standard input is the null device, so the server never waits for input.
    m_process->setStandardInputFile(QProcess::nullDevice());
    // Take the server down with the test program, even when that one crashes.
    m_process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_process->start(command.first(), command.mid(1));
}

ServerProcess::~ServerProcess() = default;

bool ServerProcess::waitForStarted(int timeoutMs, QString* failure)
{
    if (m_process->waitForStarted(timeoutMs))
        return true;
    *failure = m_process->errorString();
    return false;
}

bool ServerProcess::running() const
{
    // Without an event loop QProcess learns of the exit only when asked to wait.
    return !m_process->waitForFinished(0) && m_process->state() != QProcess::NotRunning;
}

qint64 ServerProcess::processId() const
{
    return running() ? m_process->processId() : 0;
}

bool ServerProcess::waitForEnd(int timeoutMs)
{
    // Returns true at once when the process has already ended.
    return m_process->state() == QProcess::NotRunning || m_process->waitForFinished(timeoutMs);
}

int ServerProcess::exitCode() const
{
    return m_process->exitCode();
}

void ServerProcess::terminate()
{
    m_process->terminate();
}

void ServerProcess::kill()
{
    m_process->kill();
}

#endif

}  // namespace korvat::test
