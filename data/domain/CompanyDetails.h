#pragma once

#include <QString>

namespace korvat {

// The company a carry-over's report is made for, as the program's settings
// file keeps it: the window asks it once, Korvat_Kontrol reads the same.
struct CompanyDetails {
    QString name;                             // "FirmaAdi"
    QString taxOffice;                        // "FirmaVergiDairesi"
    QString taxNumber;                        // "FirmaVergiNo", the VKN
    QString address;                          // "FirmaAdresi"
    QString currency = QStringLiteral("TL");  // "FirmaParaBirimi"
};

namespace company_settings {

// What the settings file holds, each text trimmed; TL where no currency is kept.
CompanyDetails read();

// Keeps every detail; an empty one is removed, so a later read gives its default.
void write(const CompanyDetails& details);

}  // namespace company_settings

}  // namespace korvat
