// The three transfers of the main window and their opening entries. Each
// reads like the steps it carries out; the data work lives in the data layer.
#include "data/CarryOver.h"
#include "data/Errors.h"
#include "data/u_dm.h"
#include "ui/DialogService.h"
#include "ui/ErrorText.h"
#include "ui/GridBinding.h"
#include "ui/OpeningEntries.h"
#include "ui/RowCopy.h"
#include "ui/TransferGuard.h"
#include "ui/TransferScope.h"
#include "ui/u_L_Devir.h"

#include <QCheckBox>
#include <QLocale>
#include <QTabWidget>

#include <span>
#include <vector>

namespace carryover = korvat::carryover;

namespace {

// Walks the source from its current row to its end, or to a stop asked by a
// termination signal, carrying each row whose code the target lacks under
// the line that would name it in an error. A walk that was not stopped is
// committed before the operator is told: a closing message never stands for
// rows that a later failure or a lost server could still take away.
template <typename Carry>
void carryEach(korvat::DataSet& source, korvat::Field& code, const QString& kind, const CarriedRows& carried,
               TransferScope& scope, TransferGuard& guard, korvat::Transaction& transaction, Carry carry)
{
    while (!source.eof() && !guard.stopRequested()) {
        if (!carried.inTarget(code.asString())) {
            scope.beginRow(rowFailureLine(kind, code.asString()));
            carry();
            scope.endRow();
        }
        source.next();
        guard.keepPainting();
    }
    if (!guard.stopRequested())
        transaction.commitRetaining();
}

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

// Each transfer's bar counts every row it will carry, as the server counts
// them when it starts; the rows a grid happened to fetch would fill it long
// before the end of a large source.

void TL_Devir::Button1Click()
{
    if (!MesajSet())
        return;
    if (OnayVerilmedi(QStringLiteral("Grubu")))
        return;
    const std::optional<CarriedRows> carried =
        eksikleriSor(QStringLiteral("Grubu"), dm->qryGrubu, dm->Q_Grubu, QStringLiteral("GRUBU"));
    if (!carried)
        return;
    PageControl1->setCurrentWidget(tbGrubu);
    PageControl2->setCurrentWidget(tbGrubu2);
    TransferGuard guard(this, m_gridBindings, ProgressBar1);
    hedefiYedekle(guard);

    RowCopy rows(dm->qryGrubu, dm->Q_Grubu, korvat::carryover::groupColumns());
    ProgressBar1->setMaximumPosition(dm->qryGrubu.serverRowCount() - carried->alreadyInTarget());
    dm->qryGrubu.first();
    ProgressBar1->setPosition(0);
    TransferScope scope(dm->IBDatabase2, dm->IBTransaction1, dm->Q_Grubu);
    scope.run([&] {
        carryEach(dm->qryGrubu, dm->qryGrubuGRUBU, QStringLiteral("Grup"), *carried, scope, guard,
                  dm->IBTransaction1, [&] { carryRow(rows, *ProgressBar1); });
    });
    if (guard.stopRequested()) {
        scope.undo();  // the program ends: its end commits the earlier transfers' rows
        return;
    }
    if (ProgressBar1->position() == ProgressBar1->maximumPosition())
        Bildir(QStringLiteral("Gruplar aktarıldı"));
}

void TL_Devir::Button2Click()
{
    if (!MesajSet())
        return;
    if (OnayVerilmedi(QStringLiteral("Stok")))
        return;
    const std::optional<CarriedRows> carried =
        eksikleriSor(QStringLiteral("Stok"), dm->qryStok, dm->Q_Stok, QStringLiteral("STOK_KODU"));
    if (!carried)
        return;
    PageControl1->setCurrentWidget(tbStok);
    PageControl2->setCurrentWidget(tbStok2);
    TransferGuard guard(this, m_gridBindings, ProgressBar1);
    hedefiYedekle(guard);

    RowCopy rows(dm->qryStok, dm->Q_Stok, korvat::carryover::cardColumns());
    ProgressBar1->setMaximumPosition(dm->qryStok.serverRowCount() - carried->alreadyInTarget());
    ProgressBar1->setPosition(0);
    dm->qryStok.first();
    TransferScope scope(dm->IBDatabase2, dm->IBTransaction1, dm->Q_Stok);
    scope.run([&] {
        carryEach(dm->qryStok, dm->qryStokSTOK_KODU, QStringLiteral("Stok kartı"), *carried, scope, guard,
                  dm->IBTransaction1, [&] {
                      // A card and its opening entry are one row: the entry's
                      // failure undoes the card too. A skipped card gets no entry.
                      carryRow(rows, *ProgressBar1);
                      StokHareketAktar();
                  });
    });
    if (guard.stopRequested()) {
        scope.undo();  // the program ends: its end commits the earlier transfers' rows
        return;
    }
    Bildir(QStringLiteral("Stoklar aktarıldı"));
}

void TL_Devir::StokHareketAktar()
{
    // The entry belongs to the card just posted in the target, under the key
    // its generator gave; the source key would name another card or none.
    stokHareketiYaz(dm->Q_Stok.fieldByName(u"stok_id").asString());
}

void TL_Devir::stokHareketiYaz(const QString& stokId)
{
    const double envanter = dm->qryStokENVANTER.asFloat();
    if (!carryover::getsStockEntry(
            carryover::stockEntries(chStokBakiye->isChecked(), ch_PozitifStok->isChecked()), envanter))
        return;

    korvat::FreeStatement& qry = dm->qry;
    qry.close();
    qry.clearText();
    qry.addLine(QStringLiteral("insert into t_stok_hareket (stok_id,turu_id,kayit_id,fiyat,tarih,giren) "));
    qry.addLine(QStringLiteral("values (:stok_id,:turu_id,:kayit_id,:fiyat,:tarih,:giren) "));
    qry.paramByName(QStringLiteral("stok_id")).setAsString(stokId);
    qry.paramByName(QStringLiteral("turu_id")).setAsString(QString::number(carryover::kStockEntryType));
    qry.paramByName(QStringLiteral("kayit_id")).setAsString(QString::number(carryover::kStockEntryRecord));
    qry.paramByName(QStringLiteral("tarih")).setAsDateTime(transferDayStart());
    setStockEntryAmounts(qry, envanter, dm->qryStokSON_ALIS.asFloat(), dm->qryStokALIS_FIYATI.asFloat(),
                         dm->qryStokMALIYET.asFloat());
    qry.execute();
}

void TL_Devir::Button3Click()
{
    if (!MesajSet())
        return;
    if (OnayVerilmedi(QStringLiteral("Cari")))
        return;
    const std::optional<CarriedRows> carried =
        eksikleriSor(QStringLiteral("Cari"), dm->qryCari, dm->Q_Cari, QStringLiteral("CARI_KODU"));
    if (!carried)
        return;
    PageControl1->setCurrentWidget(tbCari);
    PageControl2->setCurrentWidget(tbCari2);
    TransferGuard guard(this, m_gridBindings, ProgressBar1);
    hedefiYedekle(guard);

    RowCopy rows(dm->qryCari, dm->Q_Cari, korvat::carryover::accountColumns());
    ProgressBar1->setMaximumPosition(dm->qryCari.serverRowCount() - carried->alreadyInTarget());
    dm->qryCari.first();
    ProgressBar1->setPosition(0);
    TransferScope scope(dm->IBDatabase2, dm->IBTransaction1, dm->Q_Cari);
    m_failedEntryCodes.clear();
    const bool completed = scope.run([&] {
        carryEach(dm->qryCari, dm->qryCariCARI_KODU, QStringLiteral("Cari hesap"), *carried, scope, guard,
                  dm->IBTransaction1, [&] {
                      carryRow(rows, *ProgressBar1);
                      CariHareketAktar();  // its failures are told there: the transfer goes on
                  });
    });
    if (guard.stopRequested()) {
        scope.undo();  // the program ends: its end commits the earlier transfers' rows
        return;
    }
    if (!completed) {
        Bildir(QStringLiteral("Bu aktarımda yazılan kayıtlar geri alındı."));
        return;
    }
    Bildir(withFailedEntries(QStringLiteral("Cariler aktarıldı"), m_failedEntryCodes));
}

void TL_Devir::CariHareketAktar()
{
    // The entry belongs to the account just posted in the target, under its
    // new key, not the source's.
    cariHareketiYaz(dm->Q_Cari.fieldByName(u"cari_id").asString());
}

void TL_Devir::cariHareketiYaz(const QString& cariId)
{
    try {
        korvat::FreeStatement& qry = dm->qry;
        qry.close();
        qry.clearText();
        qry.addLine(QStringLiteral("insert into t_dekont_hareket (cari_id,turu_id,tarih,giren,cikan) "));
        qry.addLine(QStringLiteral("values (:cari_id,:turu_id,:tarih,:giren,:cikan) "));
        qry.paramByName(QStringLiteral("cari_id")).setAsString(cariId);
        qry.paramByName(QStringLiteral("tarih")).setAsDateTime(transferDateTime());
        setAccountEntryAmounts(qry, dm->qryCariBAKIYE.asFloat());
        qry.execute();
    } catch (const korvat::ConnectionLostError&) {
        throw;  // no refused entry: without the server the transfer cannot go on
    } catch (const std::exception& error) {
        // The account stays carried without its entry. The first failure is
        // told with its reason and the operator decides whether to go on;
        // the rest are summed up in the closing message, not one box each.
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
