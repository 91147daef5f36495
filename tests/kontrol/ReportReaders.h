#pragma once

#include "tools/builder/ServerProcess.h"
#include "tools/builder/TestDatabase.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// The check's reports read back by readers of their own: the PDF by
// pdftotext, the workbook by openpyxl (read_workbook.py). They are programs
// of the Linux host, also under Wine, and are given the host's paths.
namespace korvat::test {

// What a reader printed: its standard output as UTF-8, its errors apart.
struct ReaderRun {
    bool succeeded = false;
    QString output;
    QString errors;
};

inline ReaderRun runReader(const QStringList& command)
{
    // Its output goes through a file: the tool runner decodes what it
    // catches in the local code page, which is not UTF-8 on Windows.
    const TempFolder scratch;
    const QString output = scratch.filePath(QStringLiteral("reader.out"));
    const ServerToolRun run = runServerTool(QStringList{QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                                                        QStringLiteral(R"(out=$1; shift; exec "$@" >"$out")"),
                                                        QStringLiteral("sh"), hostPath(output)} +
                                                command,
                                            {}, {}, scratch.path(), 60000);
    QFile file(output);
    const bool read = file.open(QIODevice::ReadOnly);
    return {run.finished && run.exitCode == 0 && read, read ? QString::fromUtf8(file.readAll()) : QString(),
            run.output};
}

// How the CSV ends its lines: Windows' own way there, as a file written in
// text mode.
inline QString csvLineEnd()
{
#ifdef Q_OS_WIN
    return QStringLiteral("\r\n");
#else
    return QStringLiteral("\n");
#endif
}

// The PDF's text as pdftotext lays it out.
inline QString pdfText(const QString& pdf)
{
    const ReaderRun text = runReader(
        {QStringLiteral("pdftotext"), QStringLiteral("-layout"), hostPath(pdf), QStringLiteral("-")});
    return text.succeeded ? text.output : QStringLiteral("<pdftotext failed>");
}

#ifdef KORVAT_PYTHON3
// What a Python script that reads a workbook prints of it; "error" holds
// why where it could not read it.
inline QJsonObject pythonFacts(const QString& script, const QString& workbook)
{
    const ReaderRun reader = runReader({QStringLiteral(KORVAT_PYTHON3), script, hostPath(workbook)});
    if (!reader.succeeded)
        return {{QStringLiteral("error"), reader.errors}};
    return QJsonDocument::fromJson(reader.output.toUtf8()).object();
}
#endif

#ifdef KORVAT_READ_WORKBOOK
// What read_workbook.py prints of the workbook.
inline QJsonObject workbookFacts(const QString& workbook)
{
    return pythonFacts(QStringLiteral(KORVAT_READ_WORKBOOK), workbook);
}
#endif

}  // namespace korvat::test
