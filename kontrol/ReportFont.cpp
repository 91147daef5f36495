#include "kontrol/ReportFont.h"

#include "kontrol/KontrolError.h"

#include <QDir>
#include <QFont>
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
        throw KontrolError(
            QStringLiteral("PDF raporunun yazı tipi (%1) bu bilgisayarda bulunamadı.").arg(family));
    // The signs the family lacks come from the carried DejaVu Sans, as the
    // system's font configuration gives them on Linux.
    QFont::insertSubstitution(family, QStringLiteral("DejaVu Sans"));
    return family;
}

}  // namespace korvat::kontrol
