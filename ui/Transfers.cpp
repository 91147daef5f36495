// The three transfers of the main window. Each handler names its kind of
// rows and hands it to one sequence of steps (confirm, ask about rows
// already carried, switch pages, back up, set the bar, walk, commit, tell);
// the walking, copying and the opening entries are the carry-over's own
// (carryover/), the window only asks, shows and paints.
#include "carryover/CarrierLock.h"
#include "carryover/RowCopy.h"
#include "carryover/SourceWalk.h"
#include "carryover/TransferScope.h"
#include "data/domain/u_dm.h"
#include "data/values/ErrorText.h"
#include "data/values/Errors.h"
#include "kontrol/Figures.h"
#include "kontrol/Holdings.h"
#include "kontrol/PackedValues.h"
#include "kontrol/ReportTexts.h"
#include "kontrol/TransactionReader.h"
#include "ui/DialogService.h"
#include "ui/TransferGuard.h"
#include "ui/WindowProgress.h"
#include "ui/u_L_Devir.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>

namespace carryover = korvat::carryover;

namespace {

// The closing message of an account transfer, with the accounts whose
// opening entry could not be written, the first twenty by code.
QString withFailedEntries(const QString& message, const QStringList& codes)
{
    if (codes.isEmpty())
        return message;
    constexpr int listed = 20;
    return QStringLiteral("%1\n%2 cari hesabın açılış hareketi yazılamadı:\n%3")
        .arg(message, QLocale().toString(codes.size()), codes.mid(0, listed).join(QStringLiteral(", ")));
}

}  // namespace

TL_Devir::Aktarim TL_Devir::grupAktarimi()
{
    return {QStringLiteral("Grubu"),
            QStringLiteral("Grup"),
            QStringLiteral("Gruplar aktarıldı"),
            tbGrubu,
            tbGrubu2,
            dm->qryGrubu,
            dm->Q_Grubu,
            dm->qryGrubuGRUBU,
            dm->qryGrubuGRUBU_ID,
            korvat::kontrol::Area::Groups,
            carryover::groupColumns(),
            QStringLiteral("grup"),
            QString(),
            Button1->text()};
}

TL_Devir::Aktarim TL_Devir::stokAktarimi()
{
    return {QStringLiteral("Stok"),
            QStringLiteral("Stok kartı"),
            QStringLiteral("Stoklar aktarıldı"),
            tbStok,
            tbStok2,
            dm->qryStok,
            dm->Q_Stok,
            dm->qryStokSTOK_KODU,
            dm->qryStokSTOK_ID,
            korvat::kontrol::Area::Cards,
            carryover::cardColumns(),
            QStringLiteral("kart"),
            QStringLiteral("açılış hareketi"),
            Button2->text()};
}

TL_Devir::Aktarim TL_Devir::cariAktarimi()
{
    return {QStringLiteral("Cari"),
            QStringLiteral("Cari hesap"),
            QStringLiteral("Cariler aktarıldı"),
            tbCari,
            tbCari2,
            dm->qryCari,
            dm->Q_Cari,
            dm->qryCariCARI_KODU,
            dm->qryCariCARI_ID,
            korvat::kontrol::Area::Accounts,
            carryover::accountColumns(),
            QStringLiteral("hesap"),
            QStringLiteral("açılış hareketi"),
            Button3->text()};
}

void TL_Devir::Button1Click()
{
    aktar(grupAktarimi(), [](RowCopy& rows, TransferProgress& progress) { carryRow(rows, progress); });
}

void TL_Devir::Button2Click()
{
    aktar(stokAktarimi(), [this](RowCopy& rows, TransferProgress& progress) {
        // A card and its opening entry are one row: the entry's failure
        // undoes the card too. A skipped card gets no entry.
        carryRow(rows, progress);
        StokHareketAktar();
    });
}

void TL_Devir::Button3Click()
{
    aktar(cariAktarimi(), [this](RowCopy& rows, TransferProgress& progress) {
        carryRow(rows, progress);
        CariHareketAktar();  // its failures are told there: the transfer goes on
    });
}

void TL_Devir::aktar(const Aktarim& tur, const std::function<void(RowCopy&, TransferProgress&)>& satirAktar)
{
    if (!kopanBaglantilariSor() || !MesajSet())
        return;
    // The press follows what its confirmation told, not the boxes as they
    // may stand once it runs.
    const carryover::EntryOptions secenekler = girisSecenekleri();
    if (OnayVerilmedi(tur, secenekler))
        return;
    // From here on the press is running: the window keeps painting, and a
    // request to end the program stops it in whichever step it is, the
    // lookup and the backup within a thousand rows, with nothing written.
    TransferGuard guard(this, m_gridBindings, ProgressBar1);
    WindowProgress progress(*ProgressBar1, guard);
    // One carrier at a time: the rows already carried are looked up, asked
    // about and carried under the lock, so that no other press can carry the
    // same codes in between. The lock is taken without waiting.
    const std::optional<CarrierLock> lock = kilitAl();
    if (!lock)
        return;
    // The press starts from the target as it is now: mended meanwhile by
    // another program, it is seen so.
    hedefiTazele({&tur.hedef});
    const std::optional<CarriedRows> carried = eksikleriSor(tur, progress);
    if (!carried)
        return;
    PageControl1->setCurrentWidget(tur.kaynakSayfasi);
    PageControl2->setCurrentWidget(tur.hedefSayfasi);
    hedefiYedekle(progress, tur.islem);
    if (guard.stopRequested())
        return;  // nothing written: the lock goes with the press, the program ends

    // The bar counts every row the transfer will carry, as the server counts
    // them when it starts; the rows a grid happened to fetch would fill it
    // long before the end of a large source.
    RowCopy rows(tur.kaynak, tur.hedef, tur.sutunlar);
    progress.beginPhase(QString(), tur.kaynak.serverRowCount() - carried->alreadyInTarget());
    tur.kaynak.first();
    TransferScope scope(dm->IBDatabase2, dm->IBTransaction1, tur.hedef);
    m_openingEntries.emplace(*dm, secenekler);
    m_failedEntryCodes.clear();
    m_writtenEntries = 0;
    const QString geriAlindi =
        QStringLiteral("%1: aktarım geri alındı, hiçbir şey yazılmadı").arg(tur.baslik);
    bool completed = false;
    try {
        completed = scope.run([&] {
            carryover::walkSource(
                tur.kaynak, tur.kod, tur.satirAdi, scope, progress,
                [&](const QString&) { return !carried->inTarget(qint64(tur.anahtar.asFloat())); },
                [&] { satirAktar(rows, progress); });
            if (!guard.stopRequested())
                dm->IBTransaction1.commitRetaining();
        });
    } catch (const korvat::TransferFailedError& failed) {
        // The line under the bar must not go on telling the press before.
        durumuYaz(failed.message().endsWith(QStringLiteral("Bu aktarımda yazılan kayıtlar geri alındı."))
                      ? geriAlindi
                      : QStringLiteral("%1: aktarım yarıda kaldı").arg(tur.baslik));
        throw;
    }
    const carryover::EntryOptions used = m_openingEntries->options();
    m_openingEntries.reset();
    if (guard.stopRequested()) {
        scope.undo();  // the program ends: its end commits the earlier transfers' rows
        return;
    }
    if (!completed) {
        durumuYaz(geriAlindi);
        Bildir(QStringLiteral("Bu aktarımda yazılan kayıtlar geri alındı."));
        return;
    }
    const int satirlar = ProgressBar1->position();
    aktarimiKaydet(tur, used, satirlar);
    // The group transfer tells its end only with its bar full, as it always did.
    if (&tur.kaynak == &dm->qryGrubu && satirlar != ProgressBar1->maximumPosition())
        return;
    Bildir(withFailedEntries(tur.bitti, m_failedEntryCodes), yazilanlar(tur, *carried, satirlar));
}

QString TL_Devir::yazilanlar(const Aktarim& tur, const CarriedRows& carried, int satirlar) const
{
    const QLocale locale = QLocale::system();
    if (satirlar == 0)
        return QStringLiteral("0 %1 aktarıldı: %2")
            .arg(tur.satirBirimi, carried.toCarry() == 0 ? QStringLiteral("kaynakta aktarılacak kayıt yoktu")
                                                         : QStringLiteral("hepsi hedefte zaten vardı"));
    QString told = QStringLiteral("%1 %2").arg(locale.toString(satirlar), tur.satirBirimi);
    if (!tur.hareketBirimi.isEmpty())
        told += QStringLiteral(", %1 %2").arg(locale.toString(m_writtenEntries), tur.hareketBirimi);
    return told;
}

bool TL_Devir::OnayVerilmedi(const Aktarim& tur, const carryover::EntryOptions& secenekler)
{
    return dialogs().detailedBox(this, tur.baslik, QStringLiteral("Devam edilsin mi?"),
                                 onayAyrintilari(tur, secenekler), DialogButtons::YesNo,
                                 DialogIcon::None) == DialogButton::No;
}

QString TL_Devir::onayAyrintilari(const Aktarim& tur, const carryover::EntryOptions& secenekler)
{
    const QLocale locale = QLocale::system();
    QStringList lines{
        QStringLiteral("Kaynak: %1").arg(QDir::toNativeSeparators(edtKaynakDatabase->text())),
        QStringLiteral("Hedef: %1").arg(QDir::toNativeSeparators(edtHedefDatabase->text())),
        // Spelt out: the picker shows the date in the desktop's own way.
        QStringLiteral("Devir tarihi: %1").arg(secenekler.day.toString(QStringLiteral("dd.MM.yyyy")))};
    if (tur.alan == korvat::kontrol::Area::Cards) {
        switch (secenekler.stockEntries) {
        case carryover::StockEntries::None:
            lines << QStringLiteral("Açılış stoku aktarılmaz: \"Stok bakiyesini aktar\" işaretli değil.");
            break;
        case carryover::StockEntries::All:
            lines << QStringLiteral("Açılış stoku aktarılır: her kartın stoku.");
            break;
        case carryover::StockEntries::PositiveOnly:
            lines << QStringLiteral("Açılış stoku aktarılır: yalnız pozitif stoklar; sıfır ve negatif "
                                    "stoklu kartlar açılış hareketi olmadan aktarılır.");
            break;
        }
        if (secenekler.stockEntries != carryover::StockEntries::None)
            lines << QStringLiteral("Fiyat: son alış fiyatı, alış fiyatı ve maliyetten ilk pozitif olanı "
                                    "(hiçbiri pozitif değilse boş).");
    }
    lines << QStringLiteral("Aktarılacak: %1 %2")
                 .arg(locale.toString(tur.kaynak.serverRowCount()), tur.satirBirimi);
    if (tur.alan != korvat::kontrol::Area::Groups)
        lines << QStringLiteral("Aktarılmayacak pasif kayıt: %1").arg(pasifKayitlar(tur));
    return lines.join(QLatin1Char('\n'));
}

QString TL_Devir::pasifKayitlar(const Aktarim& tur)
{
    korvat::kontrol::TransactionReader source(dm->IBDatabase1, dm->IBDatabase1.transactionForUsers(),
                                              QStringLiteral("Kaynak"));
    const std::vector<korvat::kontrol::LeftBehindLine> rows =
        korvat::kontrol::readLeftBehind(source, tur.alan);
    korvat::kontrol::ExactSum value;
    for (const korvat::kontrol::LeftBehindLine& row : rows)
        value.add(korvat::kontrol::leftBehindValue(row));
    // Worth in money what the new year does not open: the stock at the price
    // it would have opened with, an account its balance.
    return QStringLiteral("%1 %2 (%3: %4 TL)")
        .arg(QLocale::system().toString(qint64(rows.size())), tur.satirBirimi,
             tur.alan == korvat::kontrol::Area::Cards ? QStringLiteral("stok değeri")
                                                      : QStringLiteral("bakiyeleri"),
             korvat::kontrol::amountText(value, QLocale::system()));
}

void TL_Devir::aktarimiKaydet(const Aktarim& tur, const korvat::carryover::EntryOptions& secenekler,
                              int satirlar)
{
    const QLocale locale = QLocale::system();
    QString told = QStringLiteral("%1: %2 %3").arg(tur.baslik, locale.toString(satirlar), tur.satirBirimi);
    if (!tur.hareketBirimi.isEmpty())
        told += QStringLiteral(", %1 %2").arg(locale.toString(m_writtenEntries), tur.hareketBirimi);
    durumuYaz(told);
    // The check of this session checks the carry-over it made.
    if (&tur.kaynak == &dm->qryStok)
        m_sessionStock = secenekler;
    else if (&tur.kaynak == &dm->qryCari)
        m_sessionAccounts = secenekler;
}

korvat::carryover::EntryOptions TL_Devir::girisSecenekleri() const
{
    return {carryover::stockEntries(chStokBakiye->isChecked(), ch_PozitifStok->isChecked()), transferDate(),
            transferDateTime()};
}

void TL_Devir::StokHareketAktar()
{
    // The entry belongs to the card just posted in the target, under the key
    // its generator gave; the source key would name another card or none.
    if (m_openingEntries->writeStock(dm->Q_Stok.fieldByName(u"stok_id").asString()))
        ++m_writtenEntries;
}

void TL_Devir::CariHareketAktar()
{
    // The entry belongs to the account just posted in the target, under its
    // new key, not the source's.
    try {
        m_openingEntries->writeAccount(dm->Q_Cari.fieldByName(u"cari_id").asString());
        ++m_writtenEntries;
    } catch (const korvat::ConnectionLostError&) {
        throw;  // no refused entry: without the server the transfer cannot go on
    } catch (const korvat::DiskFullError&) {
        throw;  // nor without room for it: every later entry would fail alike
    } catch (const korvat::ServerError& error) {
        // Only the target's refusal counts as one; a fault of the program
        // itself ends the transfer, undone. The account stays carried
        // without its entry. The first refusal is told with its reason and
        // the operator decides whether to go on; the rest are summed up in
        // the closing message, not one box each.
        m_failedEntryCodes.append(codeOrNone(dm->qryCariCARI_KODU.asString()));
        if (m_failedEntryCodes.size() > 1)
            return;
        ProgressBar1->showPosition();
        const QString question = QStringLiteral("Sanırım bir sorun oluştu\n%1: %2\nDevam edilsin mi?")
                                     .arg(m_failedEntryCodes.first(), messageForErrorBox(error));
        if (dialogs().messageBox(this, QString(), question, DialogButtons::YesNo, DialogIcon::None) ==
            DialogButton::No)
            throw TransferScope::Stopped();
    }
}
