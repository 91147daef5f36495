#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

// The check's reports read back by readers of their own: the PDF by
// pdftotext, the workbook by openpyxl (read_workbook.py).
namespace korvat::test {

// The PDF's text as pdftotext lays it out.
inline QString pdfText(const QString& pdf)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!text.waitForFinished(30000) || text.exitCode() != 0)
        return QStringLiteral("<pdftotext failed>");
    return QString::fromUtf8(text.readAllStandardOutput());
}

#ifdef KORVAT_READ_WORKBOOK
// What read_workbook.py prints of the workbook; "error" holds why where it
// could not read it.
inline QJsonObject workbookFacts(const QString& workbook)
{
    QProcess reader;
    reader.start(QStringLiteral(KORVAT_PYTHON3), {QStringLiteral(KORVAT_READ_WORKBOOK), workbook});
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0)
        return {{QStringLiteral("error"), QString::fromUtf8(reader.readAllStandardError())}};
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
}
#endif

}  // namespace korvat::test
