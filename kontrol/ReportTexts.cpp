/*
 * Builds the Turkish labels, sentences, column titles and groupings that the report's workbook and
 * PDF share, from a ReportHead and the check's Outcome. headLines and listingHeadLines turn them
 * into label/value rows in display order. differencesByKind groups differences by their label, and
 * differenceSumMeasure decides whether a group's amounts may be summed. leftBehindTotals adds up
 * the values leftBehindValue gives. The only state is function-local statics (the field label
 * table, the signature roles, the Turkish locale), each built once on first call.
 */
#include "kontrol/ReportTexts.h"

#include "kontrol/Figures.h"
#include "kontrol/Options.h"
#include "kontrol/Report.h"

#include <QFileInfo>
#include <QHash>
#include <algorithm>

namespace korvat::kontrol {

// A blank or all-space name falls back to the path's complete base name, which drops only the last
// suffix: "/data/shop.2024.fdb" gives "shop.2024"; a given name is used trimmed.
QString companyName(const QString& given, const QString& targetPath)
{
    return given.trimmed().isEmpty() ? QFileInfo(targetPath).completeBaseName() : given.trimmed();
}

QString reportTitle()
{
    return QStringLiteral("Devir Raporu");
}

namespace {

// The year a carry-over date opens: its own, or the next for a year's last day.
int openedYear(const QDate& date)
{
    // 31.12.2026 gives 2027, as does 01.01.2027; 15.03.2027 gives 2027 too.
    return date.month() == 12 && date.day() == 31 ? date.year() + 1 : date.year();
}

bool opensTheYear(const QDate& date)
{
    // Both the year's last day and the next year's first day count as the turn of the year, so
    // either date yields the same two-year sentence.
    return (date.month() == 1 && date.day() == 1) || (date.month() == 12 && date.day() == 31);
}

}  // namespace

QString periodText(const std::optional<QDate>& date)
{
    // With no date, the text says the period is unknown rather than guessing a year.
    if (!date)
        return QStringLiteral("bilinmiyor (devir tarihi bulunamadı)");
    const int opened = openedYear(*date);
    const QString day = date->toString(QStringLiteral("dd.MM.yyyy"));
    // 31.12.2026: opened is 2027, so the text reads 2026 to 2027 with the day shown as given,
    // 31.12.2026.
    if (opensTheYear(*date))
        return QStringLiteral("%1 yılından %2 yılına devir, açılış tarihi %3")
            .arg(opened - 1)
            .arg(opened)
            .arg(day);
    // Any other date, such as 15.03.2027, reads "2027 yılı açılışı, devir tarihi 15.03.2027".
    return QStringLiteral("%1 yılı açılışı, devir tarihi %2").arg(opened).arg(day);
}

QString periodText(const Outcome& outcome)
{
    return periodText(outcome.date);
}

QString periodBrief(const Outcome& outcome)
{
    if (!outcome.date)
        return QStringLiteral("dönem bilinmiyor");
    const int opened = openedYear(*outcome.date);
    // 01.01.2027 gives "2026 → 2027"; 15.03.2027 gives "2027 açılışı".
    return opensTheYear(*outcome.date) ? QStringLiteral("%1 → %2").arg(opened - 1).arg(opened)
                                       : QStringLiteral("%1 açılışı").arg(opened);
}

std::vector<HeadLine> headLines(const ReportHead& head, const Outcome& outcome)
{
    const std::optional<QDate>& date = outcome.date;
    const CompanyDetails& details = head.details;
    // The company line always comes first; the vector's order is the order the head prints.
    std::vector<HeadLine> lines = {{QStringLiteral("Firma / mağaza"), head.company, std::nullopt}};
    // The tax office and number, the address: each only where the settings keep it.
    if (!details.taxOffice.isEmpty() && !details.taxNumber.isEmpty())
        lines.push_back({QStringLiteral("Vergi dairesi / VKN"),
                         QStringLiteral("%1 / %2").arg(details.taxOffice, details.taxNumber), std::nullopt});
    else if (!details.taxOffice.isEmpty())
        lines.push_back({QStringLiteral("Vergi dairesi"), details.taxOffice, std::nullopt});
    else if (!details.taxNumber.isEmpty())
        lines.push_back({QStringLiteral("VKN"), details.taxNumber, std::nullopt});
    if (!details.address.isEmpty())
        lines.push_back({QStringLiteral("Adres"), details.address, std::nullopt});
    // An empty currency setting is shown as TL.
    lines.push_back({QStringLiteral("Para birimi"),
                     details.currency.isEmpty() ? QStringLiteral("TL") : details.currency, std::nullopt});
    std::vector<HeadLine> rest = {
        {QStringLiteral("Dönem"), periodText(outcome), std::nullopt},
        {QStringLiteral("Devir tarihi"),
         date ? date->toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("bulunamadı"),
         date ? std::optional<QDateTime>(date->startOfDay()) : std::nullopt, true},
        {QStringLiteral("Kaynak veritabanı"), head.source, std::nullopt},
        {QStringLiteral("Hedef veritabanı"), head.target, std::nullopt},
        {QStringLiteral("Stok açılış hareketleri"),
         stockOptionsText(outcome.stockEntries, outcome.optionsOrigin), std::nullopt},
        {QStringLiteral("Program sürümü"), versionText().trimmed(), std::nullopt},
        {QStringLiteral("Rapor tarihi"), head.made.toString(QStringLiteral("dd.MM.yyyy HH:mm")), head.made},
    };
    // The period, databases and program lines follow the company block, after any optional tax and
    // address lines.
    lines.insert(lines.end(), rest.begin(), rest.end());
    return lines;
}

QString fieldLabel(Area area, const QString& field)
{
    // Built once on first call; maps the check's field names to their Turkish labels.
    static const QHash<QString, QString> labels = {
        {QStringLiteral("CIKAN"), QStringLiteral("Alacak")},
        {QStringLiteral("BAKIYE"), QStringLiteral("Bakiye")},
        {QStringLiteral("FIYAT"), QStringLiteral("Fiyat")},
        {QStringLiteral("TARIH"), QStringLiteral("Tarih")},
        {QStringLiteral("TURU_ID"), QStringLiteral("Hareket türü")},
        {QStringLiteral("KAYIT_ID"), QStringLiteral("Kayıt no")},
        {QStringLiteral("AKTIFLIK"), QStringLiteral("Aktiflik")},
        {QStringLiteral("STOK_KODU"), QStringLiteral("Stok kodu")},
        {QStringLiteral("STOK_ADI"), QStringLiteral("Stok adı")},
        {QStringLiteral("CARI_KODU"), QStringLiteral("Cari kodu")},
        {QStringLiteral("CARI_ADI"), QStringLiteral("Cari adı")},
        {QStringLiteral("GRUBU"), QStringLiteral("Grup")},
        {QStringLiteral("BIRIM"), QStringLiteral("Birim")},
    };
    // GIREN is tested before the table because its meaning depends on the area: a card's stock
    // quantity, otherwise a debit.
    if (field == QLatin1String("GIREN"))
        return area == Area::Cards ? QStringLiteral("Stok miktarı") : QStringLiteral("Borç");
    // A field not in the table is shown under its own name.
    return labels.value(field, field);
}

std::optional<double> numberIn(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

std::optional<double> differenceAmount(const Difference& difference)
{
    const std::optional<double> source = numberIn(difference.sourceValue);
    const std::optional<double> target = numberIn(difference.targetValue);
    if (!source || !target)
        return std::nullopt;
    // Source "10,5" and target "8" give -2.5, so a negative difference means the target holds
    // less.
    return *target - *source;
}

DifferenceMeasure differenceMeasure(const Difference& difference)
{
    const QString& field = difference.field;
    // Checked before the loop, since the loop would otherwise count a card's GIREN as money.
    if (field == QLatin1String("GIREN") && difference.area == Area::Cards)
        return DifferenceMeasure::Quantity;
    for (const char* amountField : {"GIREN", "CIKAN", "BAKIYE", "FIYAT"})
        if (field == QLatin1String(amountField))
            return DifferenceMeasure::Amount;
    return DifferenceMeasure::Text;
}

std::optional<DifferenceMeasure> differenceSumMeasure(const std::vector<const Difference*>& rows)
{
    // Rows without two numeric values are skipped. If none remain, the result is none. A Text row,
    // or one Amount row with one Quantity row, also gives none because they cannot be added.
    std::optional<DifferenceMeasure> measure;
    for (const Difference* difference : rows) {
        if (!differenceAmount(*difference))
            continue;
        const DifferenceMeasure rowMeasure = differenceMeasure(*difference);
        if (rowMeasure == DifferenceMeasure::Text || (measure && *measure != rowMeasure))
            return std::nullopt;
        measure = rowMeasure;
    }
    return measure;
}

QString differenceSumLabel(DifferenceMeasure measure, const QString& currency)
{
    // Quantities carry no unit here; only money names its currency, TL when none is set.
    return measure == DifferenceMeasure::Quantity
               ? QStringLiteral("Miktar farkı")
               : QStringLiteral("Tutar farkı (%1)").arg(currency.isEmpty() ? QStringLiteral("TL") : currency);
}

QString noDifferenceText()
{
    return QStringLiteral("Fark yok: hedef kaynakla uyumlu; kaynakla hedef arasında hiçbir fark bulunmadı.");
}

std::vector<DifferenceGroup> differencesByKind(const std::vector<Difference>& differences)
{
    std::vector<DifferenceGroup> groups;
    // Maps each label to its index in groups, so groups stay in the order their kind first
    // appears.
    QHash<QString, std::size_t> at;
    for (const Difference& difference : differences) {
        const QString label = differenceLabel(difference.kind, difference.area);
        auto found = at.constFind(label);
        if (found == at.cend()) {
            found = at.insert(label, groups.size());
            groups.push_back({label, {}});
        }
        // Rows point into the `differences` vector, which must outlive the returned groups and not
        // be resized while they are used.
        groups[*found].rows.push_back(&difference);
    }
    return groups;
}

QStringList stockListingColumns()
{
    return {QStringLiteral("Stok kodu"),     QStringLiteral("Stok adı"),      QStringLiteral("Grup"),
            QStringLiteral("Birim"),         QStringLiteral("Fiyat kaynağı"), QStringLiteral("Miktar"),
            QStringLiteral("Açılış fiyatı"), QStringLiteral("Değer")};
}

QString priceBasisText(PriceBasis basis)
{
    switch (basis) {
    case PriceBasis::LastPurchase: return QStringLiteral("Son alış");
    case PriceBasis::Purchase: return QStringLiteral("Alış fiyatı");
    case PriceBasis::Cost: return QStringLiteral("Maliyet");
    // None, and any value the switch does not list, falls through to "Fiyat yok".
    case PriceBasis::None: break;
    }
    return QStringLiteral("Fiyat yok");
}

bool isDraft(const Outcome& outcome)
{
    return !outcome.matches();
}

QString draftText()
{
    return QStringLiteral("TASLAK — farklar giderilmedi");
}

QString signatureWarning(const Outcome& outcome)
{
    // The reason comes from resultText, which lists the problems found; the sentence is meant for
    // drafts.
    return QStringLiteral("İmzalamayın: %1. Farklar giderilip rapor yeniden alınmadan bu rapor imzalanmaz.")
        .arg(resultText(outcome));
}

std::optional<QString> noOpeningStockText(const Outcome& outcome)
{
    const auto& units = outcome.totals.stockByUnit;
    const bool sourceHoldsStock = std::any_of(units.begin(), units.end(), [](const auto& unit) {
        // A unit whose source sum is not exact counts as holding stock, since its value cannot be
        // shown to be zero.
        return !unit.second.source.exact() || unit.second.source.millionths() != 0;
    });
    // No text when the target opened any card or when the source holds no stock.
    if (!outcome.listing.cards.empty() || !sourceHoldsStock)
        return std::nullopt;
    return QStringLiteral("Açılış stoğu aktarılmadı: kaynakta %1 TL stok var")
        .arg(amountText(outcome.listing.sourceValue, reportLocale()));
}

std::vector<HeadLine> listingHeadLines(const Outcome& outcome)
{
    std::vector<HeadLine> lines;
    // Lines come in a fixed order: draft state, differences, missing stock, price rule,
    // left-behind records, negative stocks.
    if (isDraft(outcome))
        lines.push_back({QStringLiteral("Durum"), draftText(), std::nullopt});
    if (!outcome.differences.empty())
        lines.push_back({QStringLiteral("Farklar"),
                         QStringLiteral("Hedef kaynaktan %1 yerde ayrılıyor. Açılış listeleri hedefin açılış "
                                        "hareketlerini gösterir; farklar \"Farklar\" bölümünde (Excel'de "
                                        "\"Farklar\" sayfasında) tek tek listelenir.")
                             .arg(reportLocale().toString(qint64(outcome.differences.size()))),
                         std::nullopt});
    if (const std::optional<QString> missing = noOpeningStockText(outcome))
        lines.push_back({QStringLiteral("Açılış stoğu"), *missing, std::nullopt});
    // The price rule line is added for every report, whatever the outcome.
    lines.push_back(
        {QStringLiteral("Açılış fiyatı"),
         QStringLiteral("Her kart, son alış fiyatıyla açılır; o sıfır ya da boşsa alış fiyatıyla, o da "
                        "yoksa maliyetiyle. Hiçbiri yoksa fiyatsız açılır ve değeri yazılmaz. Hangisinin "
                        "seçildiği listenin \"Fiyat kaynağı\" sütunundadır."),
         std::nullopt});
    if (!outcome.listing.leftBehind.empty()) {
        // Totals are computed only when something was left behind; otherwise the line is omitted.
        const LeftBehindTotals left = leftBehindTotals(outcome.listing);
        const QLocale& locale = reportLocale();
        lines.push_back({QStringLiteral("Açılmayan pasif kayıtlar"),
                         QStringLiteral("%1 TL (stok değeri %2 TL, cari bakiyeler %3 TL): yeni yıl bunları "
                                        "açmaz; tek tek \"Aktarılmayan pasif kayıtlar\" bölümündedir.")
                             .arg(amountText(left.all, locale), amountText(left.stock, locale),
                                  amountText(left.balances, locale)),
                         std::nullopt});
    }
    if (outcome.stockEntries == StockEntries::PositiveOnly)
        lines.push_back({QStringLiteral("Eksi stoklar"),
                         QStringLiteral("Eksi stoklar açılmadı: yalnız pozitif stoklu kartlara açılış "
                                        "hareketi yazıldı."),
                         std::nullopt});
    return lines;
}

std::optional<Millionths> leftBehindValue(const LeftBehindLine& line)
{
    // A card without a price is worth 0 and adds nothing. With a price, lineValue may give none
    // when the value cannot be held exactly.
    if (line.area == Area::Cards)
        return line.price ? lineValue(line.amount, *line.price) : std::optional<Millionths>(0);
    ExactSum balance;
    balance.add(line.amount);
    // An account's balance passes through ExactSum so that an amount it cannot hold exactly yields
    // none.
    return balance.exact() ? std::optional<Millionths>(balance.millionths()) : std::nullopt;
}

LeftBehindTotals leftBehindTotals(const Listing& listing)
{
    LeftBehindTotals totals;
    for (const LeftBehindLine& line : listing.leftBehind) {
        const std::optional<Millionths> value = leftBehindValue(line);
        (line.area == Area::Cards ? totals.stock : totals.balances).add(value);
        totals.all.add(value);
    }
    return totals;
}

bool hasNegativeStock(const CardLine& card)
{
    // A quantity of exactly zero is not negative and stays among the opened cards.
    return card.quantity < 0;
}

QStringList accountListingColumns()
{
    return {QStringLiteral("Cari kodu"), QStringLiteral("Cari adı"), QStringLiteral("Açılış borç"),
            QStringLiteral("Açılış alacak")};
}

QStringList differenceColumns()
{
    return {QStringLiteral("Fark türü"),
            QStringLiteral("Kod"),
            QStringLiteral("Ad"),
            QStringLiteral("Alan"),
            QStringLiteral("Kaynak değeri"),
            QStringLiteral("Hedef değeri"),
            QStringLiteral("Fark (hedef − kaynak)")};
}

QStringList leftBehindColumns()
{
    return {QStringLiteral("Tür"),
            QStringLiteral("Kod"),
            QStringLiteral("Ad"),
            QStringLiteral("Stok miktarı / bakiye"),
            QStringLiteral("Açılış fiyatı"),
            QStringLiteral("Değer / tutar")};
}

QString leftBehindKind(Area area)
{
    return area == Area::Cards ? QStringLiteral("Stok kartı") : QStringLiteral("Cari hesap");
}

QString inactiveText(const Totals& totals)
{
    return QStringLiteral("%1 stok kartı, %2 cari hesap")
        .arg(totals.inactiveCards)
        .arg(totals.inactiveAccounts);
}

QString resultText(const Outcome& outcome)
{
    // A matching outcome gets one short phrase. Otherwise each problem found is joined with "; "
    // in a fixed order.
    if (outcome.matches())
        return QStringLiteral("hedef kaynakla uyumlu");
    QStringList found;
    if (outcome.earlierMovements > 0)
        found << QStringLiteral("Hedefte devir tarihinden önceki %1 hareket var: kaynak ile hedef yer "
                                "değiştirmiş olabilir")
                     .arg(reportLocale().toString(outcome.earlierMovements));
    if (outcome.withoutOpenings)
        found << QStringLiteral("Hedefte hiç açılış hareketi yok, kaynakta ise stok ya da bakiye var: "
                                "aktarım yapılmamış ya da kaynak ile hedef yer değiştirmiş olabilir");
    if (!outcome.differences.empty())
        found << QStringLiteral("%1 fark bulundu")
                     .arg(reportLocale().toString(qint64(outcome.differences.size())));
    return found.join(QStringLiteral("; "));
}

QStringList signatureColumns()
{
    // The first column is left untitled; each row puts its role name there.
    return {QString(), QStringLiteral("Adı soyadı"), QStringLiteral("Tarih"), QStringLiteral("İmza")};
}

const QStringList& signatureRoles()
{
    // Built once, so the returned reference stays valid for the whole program.
    static const QStringList roles = {QStringLiteral("Hazırlayan"), QStringLiteral("Kontrol Eden"),
                                      QStringLiteral("Onaylayan")};
    return roles;
}

const QLocale& reportLocale()
{
    // Fixed to Turkish as used in Turkey, so separators do not follow the machine's locale.
    static const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    return turkish;
}

}  // namespace korvat::kontrol
