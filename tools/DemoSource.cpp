/*
 * Fills a database with demo rows in three tables: groups, stock cards and accounts. Each table
 * gets its own loop over a fixed list of names, with ids counting from 1 in array order and
 * restarting for each table. All other values come from the id by fixed arithmetic, so every run
 * produces identical data. Each stock card points into the same groups array that produced the
 * group rows, by both name and id, so the two always agree.
 */
#include "tools/DemoSource.h"

#include <iterator>

namespace korvat::demo {

using test::TestDatabase;

namespace {

const char* const groups[] = {"İçecekler", "Şarküteri",    "Süt Ürünleri",  "Unlu Mamuller",
                              "Kuruyemiş", "Temizlik",     "Kişisel Bakım", "Dondurulmuş Gıda",
                              "Bakliyat",  "Çay ve Kahve", "Şekerleme",     "Meyve ve Sebze"};

const char* const products[] = {"Çaykur Rize Turist 500 gr",
                                "Türk Kahvesi 100 gr",
                                "Ayran 1 lt",
                                "Beyaz Peynir 600 gr",
                                "Kaşar Peyniri 400 gr",
                                "Sucuk 250 gr",
                                "Pastırma 100 gr",
                                "Simit",
                                "Poğaça",
                                "Fındık İçi 200 gr",
                                "Antep Fıstığı 150 gr",
                                "Bulaşık Deterjanı",
                                "Şampuan 500 ml",
                                "Diş Macunu",
                                "Dondurma Kaymaklı",
                                "Kırmızı Mercimek 1 kg",
                                "Nohut 1 kg",
                                "Lokum Güllü",
                                "Çikolatalı Gofret",
                                "Domates kg",
                                "Salatalık kg",
                                "Ispanak demet",
                                "Limon kg",
                                "Su 5 lt"};

const char* const accounts[] = {"Ahmet Yılmaz",   "Ayşe Demir",      "Mehmet Öztürk",     "Fatma Şahin",
                                "Mustafa Çelik",  "Zeynep Aydın",    "Hüseyin Güneş",     "Elif Doğan",
                                "İbrahim Arslan", "Gülşen Koç",      "Öz Gıda Ltd. Şti.", "Çağlar Market",
                                "Ülker Toptan",   "Işık Bakkaliyesi"};

// The name lists hold Turkish letters, so they are read as UTF-8 rather than as Latin-1.
QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

}  // namespace

void fillDemoSource(TestDatabase& db)
{
    int id = 0;
    for (const char* group : groups) {
        ++id;
        db.insertRow(QStringLiteral("T_GRUBU"),
                     {{QStringLiteral("GRUBU_ID"), id},
                      {QStringLiteral("GRUBU"), text(group)},
                      {QStringLiteral("SIRA_NO"), id},
                      {QStringLiteral("KISA_YOL"), QStringLiteral("F%1").arg(id)}});
    }
    id = 0;
    for (const char* product : products) {
        ++id;
        // The sale price rises by 3.25 per id, from 8.25 for id 1. Purchase price, last purchase
        // and cost are 0.8, 0.75 and 0.7 of it.
        const double price = 5.0 + id * 3.25;
        db.insertRow(
            QStringLiteral("T_STOK"),
            {{QStringLiteral("STOK_ID"), id},
             {QStringLiteral("STOK_KODU"), QStringLiteral("STK-%1").arg(id, 4, 10, QLatin1Char('0'))},
             {QStringLiteral("STOK_ADI"), text(product)},
             {QStringLiteral("GRUBU"), text(groups[id % std::size(groups)])},
             {QStringLiteral("GRUBU_ID"), 1 + id % int(std::size(groups))},
             {QStringLiteral("BIRIM"), id % 4 == 0 ? QStringLiteral("KG") : QStringLiteral("ADET")},
             {QStringLiteral("SATIS_FIYATI"), price},
             {QStringLiteral("ALIS_FIYATI"), price * 0.8},
             {QStringLiteral("SON_ALIS"), id % 3 == 0 ? QVariant() : QVariant(price * 0.75)},
             {QStringLiteral("MALIYET"), price * 0.7},
             {QStringLiteral("KDV"), id % 2 == 0 ? 8.0 : 18.0},
             {QStringLiteral("ENVANTER"), double((id * 7) % 40 - 5)},
             {QStringLiteral("BARKOD"), QStringLiteral("869%1").arg(1000000 + id * 37)},
             {QStringLiteral("AKTIFLIK"), id % 10 == 0 ? 0 : 1}});
    }
    id = 0;
    for (const char* account : accounts) {
        ++id;
        const double borc = id * 125.5;
        // The credit is zero for every third account. The balance is debit minus credit, so id 1
        // gives 125.5 - 210 = -84.5 and id 2 gives 251 - 420 = -169, while id 4 already gives 292.
        const double alacak = (id % 3) * 210.0;
        db.insertRow(QStringLiteral("T_CARI"),
                     {{QStringLiteral("CARI_ID"), id},
                      {QStringLiteral("CARI_KODU"), QStringLiteral("C%1").arg(id, 3, 10, QLatin1Char('0'))},
                      {QStringLiteral("CARI_ADI"), text(account)},
                      {QStringLiteral("TELEFON"), QStringLiteral("0212 555 %1").arg(1000 + id)},
                      {QStringLiteral("BORC"), borc},
                      {QStringLiteral("ALACAK"), alacak},
                      {QStringLiteral("BAKIYE"), borc - alacak},
                      {QStringLiteral("ADRES"), QStringLiteral("Atatürk Cad. No: %1").arg(id)},
                      {QStringLiteral("VERGI_DAIRESI"), QStringLiteral("Kadıköy")},
                      {QStringLiteral("AKTIFLIK"), id % 10 == 0 ? 0 : 1}});
    }
}

}  // namespace korvat::demo
