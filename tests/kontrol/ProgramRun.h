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

// Korvat_Kontrol itself, the program the operator starts.
inline ProgramRun runProgram(const QStringList& arguments, const QProcessEnvironment& environment =
                                                               QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(KORVAT_KONTROL_PROGRAM), arguments);
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

}  // namespace korvat::test
