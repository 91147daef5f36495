#include "kontrol/ReportFont.h"

#include "kontrol/KontrolError.h"

#include <QDir>
#include <QFontDatabase>

namespace korvat::kontrol {

QString reportFontFamily()
{
    const QString family = QStringLiteral("Liberation Sans");
    if (QFontDatabase::hasFamily(family))
        return family;
    const QDir carried(QStringLiteral(":/korvat/fonts"));
    for (const QString& file : carried.entryList(QDir::Files))
        QFontDatabase::addApplicationFont(carried.filePath(file));
    if (!QFontDatabase::hasFamily(family))
        throw KontrolError(QStringLiteral("PDF raporunun yazı tipi (%1) bu bilgisayarda bulunamadı.").arg(family));
    return family;
}

}  // namespace korvat::kontrol
