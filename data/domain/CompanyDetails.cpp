/*
 * Reads and writes the company details in the program's QSettings store, under the same
 * organisation and application names the port setting uses. Both directions walk one key table of
 * pointers to members, so each key is read and written alike.
 */
#include "data/domain/CompanyDetails.h"

#include <QSettings>

#include <array>
#include <utility>

namespace korvat::company_settings {

namespace {

// The keys beside the member each one keeps.
std::array<std::pair<QString, QString CompanyDetails::*>, 5> keys()
{
    return {{{QStringLiteral("FirmaAdi"), &CompanyDetails::name},
             {QStringLiteral("FirmaVergiDairesi"), &CompanyDetails::taxOffice},
             {QStringLiteral("FirmaVergiNo"), &CompanyDetails::taxNumber},
             {QStringLiteral("FirmaAdresi"), &CompanyDetails::address},
             {QStringLiteral("FirmaParaBirimi"), &CompanyDetails::currency}}};
}

}  // namespace

CompanyDetails read()
{
    // The program's settings file, where the local server's port is kept too.
    const QSettings settings(QStringLiteral("Korvat"), QStringLiteral("Korvat Devir"));
    CompanyDetails details;
    for (const auto& [key, member] : keys()) {
        // A blank or whitespace-only value is skipped, so the member keeps its default, such as TL
        // for the currency.
        const QString kept = settings.value(key).toString().trimmed();
        if (!kept.isEmpty())
            details.*member = kept;
    }
    return details;
}

void write(const CompanyDetails& details)
{
    QSettings settings(QStringLiteral("Korvat"), QStringLiteral("Korvat Devir"));
    for (const auto& [key, member] : keys()) {
        const QString value = (details.*member).trimmed();
        // Removing the key instead of storing an empty text lets a later read fall back to the
        // default.
        if (value.isEmpty())
            settings.remove(key);
        else
            settings.setValue(key, value);
    }
}

}  // namespace korvat::company_settings
