#pragma once

#include <QProcess>
#include <QString>

namespace korvat::test {

// A PDF's text as pdftotext lays it out, a reader of its own.
inline QString pdfText(const QString& pdf)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!text.waitForFinished(30000) || text.exitCode() != 0)
        return QStringLiteral("<pdftotext failed>");
    return QString::fromUtf8(text.readAllStandardOutput());
}

}  // namespace korvat::test
