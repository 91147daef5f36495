#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace korvat::test {

// What one run of Korvat_Kontrol ended with and printed.
struct ProgramRun {
    int exitCode = -1;  // -1 when it did not end by itself
    QString out;
    QString err;
};

// What a program printed, as it wrote it: a Windows console stream in text
// mode writes each line feed as CR LF, and a CR LF of its own as CR CR LF.
inline QString printed(const QByteArray& bytes)
{
    QString text = QString::fromUtf8(bytes);
#ifdef Q_OS_WIN
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
#endif
    return text;
}

// Korvat_Kontrol itself, the program the operator starts.
inline ProgramRun runProgram(const QStringList& arguments, const QProcessEnvironment& environment =
                                                               QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(KORVAT_KONTROL_PROGRAM), arguments);
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            printed(process.readAllStandardOutput()), printed(process.readAllStandardError())};
}

}  // namespace korvat::test
