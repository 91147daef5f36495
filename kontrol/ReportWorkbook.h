#pragma once

#include "kontrol/Reconciliation.h"

#include <QDateTime>
#include <QString>

namespace korvat::kontrol {

// What the report's head names besides the check's own figures.
struct ReportHead {
    QString company;  // the target file's name where none is given
    QString source;
    QString target;
    QDateTime made = QDateTime::currentDateTime();
};

// The company a report names: the one given, else the target file's base name.
QString companyName(const QString& given, const QString& targetPath);

// The carry-over's report as an Excel workbook: the head and summary on
// "Özet", the opening listings on "Stok Açılış" and "Cari Açılış", every
// difference on "Farklar", the rows left behind on "Pasif Kayıtlar". Numbers
// are numbers, subtotals SUBTOTAL formulas. The file is replaced only once
// it is written whole. Throws KontrolError when it cannot be written.
void writeWorkbook(const QString& path, const ReportHead& head, const Outcome& outcome);

}  // namespace korvat::kontrol
