#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

class QProcess;

namespace korvat::test {

// Where the test servers' programs run. On Linux they are children of the
// test program. Under Wine they are processes of the Linux host, started
// through Wine's own spawn (a Windows program cannot start a Linux one) and
// naming their files by the host's paths.

// Whether the servers run on another system than the test program's (under
// Wine, on its Linux host): a file's Windows path means nothing to them, and
// their hold on a file is not seen by Windows' sharing rules.
bool serversRunOnAnotherSystem();

// NAME, value pairs added to a program's environment.
using ProgramEnvironment = QList<QPair<QString, QString>>;

// The path `path` of the test program has for the host's programs (the same
// on Linux). Throws std::runtime_error where Wine cannot map it.
QString hostPath(const QString& path);
// A file of this machine's system, by its Linux path, as the test program
// names it (Wine shows the host's root as drive Z:).
QString systemFile(const QString& linuxPath);
// Makes `link` a symbolic link to `target` (a Windows link would be a
// shortcut the server cannot follow).
bool makeSymbolicLink(const QString& target, const QString& link);

// Removes `folder` and everything in it without following its symbolic
// links. Under Wine a Windows program's own removal would follow them into
// the host's Firebird installation.
void removeFolderTree(const QString& folder);

struct ServerToolRun {
    bool finished = false;  // false: it could not start, or ran past the time allowed
    int exitCode = -1;
    QString output;  // standard output and error
};
// Runs `command` (the program and its arguments, host paths) to its end,
// `input` on its standard input; `scratch` is a folder for its files.
ServerToolRun runServerTool(const QStringList& command, const ProgramEnvironment& environment, const QByteArray& input,
                      const QString& scratch, int timeoutMs);

// A server program started in the background, its output appended to a log.
class ServerProcess {
public:
    ServerProcess(const QStringList& command, const ProgramEnvironment& environment, const QString& logFile);
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    ~ServerProcess();  // leaves the program running: stop it first

    // Whether it started within `timeoutMs`; why not in `failure`.
    bool waitForStarted(int timeoutMs, QString* failure);
    bool running() const;
    qint64 processId() const;
    // Whether it ended within `timeoutMs`.
    bool waitForEnd(int timeoutMs);
    int exitCode() const;
    void terminate();  // SIGTERM
    void kill();       // SIGKILL

private:
#ifdef Q_OS_WIN
    QString m_pidFile;
    qint64 m_pid = 0;
#else
    std::unique_ptr<QProcess> m_process;
#endif
};

}  // namespace korvat::test
