// The window's side of a database's own user name and password: the
// question, and the line when the operator gives up. What is remembered, and
// the trying again, is DatabaseLogins'.
#include "data/client/Connection.h"
#include "ui/DialogService.h"
#include "ui/u_L_Devir.h"

bool TL_Devir::veritabaniniBagla(korvat::Connection& baglanti)
{
    const auto sor = [this](const QString& ad, const korvat::DatabaseLogin& reddedilen,
                            bool cevapReddedildi) {
        const QString metin =
            cevapReddedildi
                ? QStringLiteral("%1 veritabanının sunucusu girilen kullanıcı adını (%2) ve şifreyi de kabul "
                                 "etmedi.\nKullanıcı adını ve şifreyi yeniden girin.")
                : QStringLiteral("%1 veritabanının sunucusu %2 kullanıcısını ve şifresini kabul etmedi.\n"
                                 "Bu veritabanının kullanıcı adını ve şifresini girin.");
        return dialogs().askLogin(
            this, {QStringLiteral("Veritabanı girişi"), metin.arg(ad, reddedilen.user), reddedilen.user});
    };
    if (m_logins.attach(baglanti, sor))
        return true;
    Bildir(QStringLiteral("%1 veritabanına bağlanılmadı: kullanıcı adı ve şifre girilmedi.")
               .arg(baglanti.databaseName()));
    return false;
}
