// The window's check of a carry-over and the mending of what it found. The
// check reads both attached databases in read-only snapshots of its own; the
// mending writes into `IBTransaction1`, all or nothing like a transfer.
#include "data/CarryOver.h"
#include "data/u_dm.h"
#include "kontrol/Difference.h"
#include "kontrol/Kontrol.h"
#include "ui/DialogService.h"
#include "ui/KontrolDialog.h"
#include "ui/OpeningEntries.h"
#include "ui/RowCopy.h"
#include "ui/TransferGuard.h"
#include "ui/TransferScope.h"
#include "ui/u_L_Devir.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QHash>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace carryover = korvat::carryover;
using korvat::kontrol::Area;
using korvat::kontrol::CheckRecord;
using korvat::kontrol::Difference;
using korvat::kontrol::DifferenceKind;

namespace {

// What mending does for one kind of master row, by the source row's code:
// carry the rows the target lacks, write the opening entries carried rows
// lack, correct the entries whose amounts differ (by the target row's key).
struct MendingPlan {
    QSet<QString> missingRows;
    QHash<QString, QString> missingEntries;       // code -> target key
    QHash<QString, QString> wrongEntries;         // code -> target key
    int left = 0;                                 // differences mending never touches
    int carried = 0, written = 0, corrected = 0;  // what it did

    bool empty() const { return missingRows.isEmpty() && missingEntries.isEmpty() && wrongEntries.isEmpty(); }
    int size() const { return int(missingRows.size() + missingEntries.size() + wrongEntries.size()); }
};

std::array<MendingPlan, 3> planOf(const std::vector<Difference>& differences)
{
    // A code the target holds twice is the operator's to sort out: which of
    // the rows and entries is the carried one, nothing tells.
    std::array<QSet<QString>, 3> doubled;
    for (const Difference& d : differences)
        if (d.kind == DifferenceKind::CarriedTwice)
            doubled[std::size_t(d.area)].insert(d.code);
    static const QStringList correctedFields = {QStringLiteral("GIREN"), QStringLiteral("FIYAT"),
                                                QStringLiteral("BAKIYE"), QStringLiteral("TURU_ID")};
    std::array<MendingPlan, 3> plans;
    for (const Difference& d : differences) {
        MendingPlan& plan = plans[std::size_t(d.area)];
        const bool named = !d.code.isEmpty() && !doubled[std::size_t(d.area)].contains(d.code);
        if (d.kind == DifferenceKind::Missing && named)
            plan.missingRows.insert(d.code);
        else if (d.kind == DifferenceKind::MissingEntry && named && d.targetKey)
            plan.missingEntries.insert(d.code, QString::number(*d.targetKey));
        // An entry is corrected only where it is the row's one entry of the
        // date (of two, nothing tells which is the opening one), and only in
        // its amounts and type; wrong in anything else, it is listed.
        else if ((d.kind == DifferenceKind::EntryDiffers || d.kind == DifferenceKind::WrongBalance) &&
                 named && d.targetKey && d.entriesOnDate == 1 && correctedFields.contains(d.field))
            plan.wrongEntries.insert(d.code, QString::number(*d.targetKey));
        else
            ++plan.left;
    }
    return plans;
}

// The code a source row is matched by.
QString codeOf(korvat::Field& field)
{
    return carryover::matchingCode(field.asString());
}

}  // namespace

korvat::kontrol::CheckRecord TL_Devir::kontrolEt(TransferGuard& guard)
{
    CheckRecord record;
    record.source = edtKaynakDatabase->text();
    record.target = edtHedefDatabase->text();
    record.stockEntries = carryover::stockEntries(chStokBakiye->isChecked(), ch_PozitifStok->isChecked());
    record.pendingUnseen = dm->IBTransaction1.hasPendingWrites();
    korvat::kontrol::CheckSettings settings;
    settings.date = transferDate();
    settings.stockEntries = record.stockEntries;
    ProgressBar1->setMaximumPosition(korvat::kontrol::kSourceTables + korvat::kontrol::kTargetTables);
    ProgressBar1->setPosition(0);
    record.outcome = korvat::kontrol::checkAttached(
        dm->IBDatabase1, dm->IBDatabase2, settings, [&](const QString&, qint64, bool tableDone) {
            if (tableDone)
                ProgressBar1->setPosition(ProgressBar1->position() + 1);
            guard.keepPainting();
        });
    record.made = QDateTime::currentDateTime();
    return record;
}

void TL_Devir::KontrolClick()
{
    if (!MesajSet())
        return;
    std::optional<CheckRecord> record;
    {
        TransferGuard guard(this, m_gridBindings, ProgressBar1);
        record = kontrolEt(guard);
    }
    KontrolDialog dialog(this, dialogs(), [this, &dialog] { return farklariGider(dialog.record()); });
    dialog.setRecord(*record);
    dialogs().runDialog(dialog);
}

std::optional<CheckRecord> TL_Devir::farklariGider(const CheckRecord& found)
{
    std::array<MendingPlan, 3> plans = planOf(found.outcome.differences);
    const int actions = plans[0].size() + plans[1].size() + plans[2].size();
    const QString question =
        QStringLiteral("Farklar giderilsin mi?\n"
                       "Hedefte eksik olan %1 kayıt ya da açılış hareketi yazılır, tutarı farklı açılış "
                       "hareketleri kaynaktaki tutara düzeltilir. Hiçbir kayıt silinmez; iki kez aktarılmış, "
                       "alanları farklı ya da kaynakta olmayan kayıtlar listede kalır.")
            .arg(QLocale().toString(actions));
    if (dialogs().messageBox(this, QStringLiteral("Farkları gider"), question, DialogButtons::YesNo,
                             DialogIcon::None) != DialogButton::Yes)
        return std::nullopt;

    std::optional<CheckRecord> after;
    {
        TransferGuard guard(this, m_gridBindings, ProgressBar1);
        hedefiYedekle(guard);
        ProgressBar1->setMaximumPosition(actions);
        ProgressBar1->setPosition(0);
        TransferScope scope(dm->IBDatabase2, dm->IBTransaction1, {&dm->Q_Grubu, &dm->Q_Stok, &dm->Q_Cari});
        m_failedEntryCodes.clear();
        // Walks a source query, doing for each row what its kind's plan says
        // of its code, each at most once.
        const auto walk = [&](korvat::DataSet& source, korvat::Field& code, const QString& kind,
                              MendingPlan& plan, const std::function<void()>& carry,
                              const std::function<void(const QString&)>& write,
                              const std::function<void(const QString&)>& correct) {
            if (plan.empty())
                return;
            source.first();
            while (!source.eof() && !guard.stopRequested()) {
                const QString c = codeOf(code);
                scope.beginRow(rowFailureLine(kind, c));
                if (plan.missingRows.remove(c)) {
                    carry();
                    ++plan.carried;
                } else if (const auto key = plan.missingEntries.take(c); !key.isEmpty()) {
                    write(key);
                    ++plan.written;
                    ProgressBar1->setPosition(ProgressBar1->position() + 1);
                } else if (const auto wrong = plan.wrongEntries.take(c); !wrong.isEmpty()) {
                    correct(wrong);
                    ++plan.corrected;
                    ProgressBar1->setPosition(ProgressBar1->position() + 1);
                }
                scope.endRow();
                source.next();
                guard.keepPainting();
            }
        };
        RowCopy groups(dm->qryGrubu, dm->Q_Grubu, carryover::groupColumns());
        RowCopy cards(dm->qryStok, dm->Q_Stok, carryover::cardColumns());
        RowCopy accounts(dm->qryCari, dm->Q_Cari, carryover::accountColumns());
        const bool completed = scope.run([&] {
            walk(dm->qryGrubu, dm->qryGrubuGRUBU, QStringLiteral("Grup"), plans[0],
                 [&] { carryRow(groups, *ProgressBar1); }, {}, {});
            walk(
                dm->qryStok, dm->qryStokSTOK_KODU, QStringLiteral("Stok kartı"), plans[1],
                [&] {
                    carryRow(cards, *ProgressBar1);
                    StokHareketAktar();
                },
                [&](const QString& key) { stokHareketiYaz(key); },
                [&](const QString& key) { stokHareketiDuzelt(key); });
            walk(
                dm->qryCari, dm->qryCariCARI_KODU, QStringLiteral("Cari hesap"), plans[2],
                [&] {
                    carryRow(accounts, *ProgressBar1);
                    CariHareketAktar();
                },
                [&](const QString& key) { cariHareketiYaz(key); },
                [&](const QString& key) { cariHareketiDuzelt(key); });
            if (!guard.stopRequested())
                dm->IBTransaction1.commitRetaining();
        });
        if (guard.stopRequested()) {
            scope.undo();  // the program ends: its end commits the earlier transfers' rows
            return std::nullopt;
        }
        if (!completed) {
            Bildir(QStringLiteral("Bu aktarımda yazılan kayıtlar geri alındı."));
            return std::nullopt;
        }
        after = kontrolEt(guard);
    }
    int carried = 0, written = 0, corrected = 0;
    for (const MendingPlan& plan : plans) {
        carried += plan.carried;
        written += plan.written;
        corrected += plan.corrected;
    }
    const QLocale locale;
    QString told = QStringLiteral("Farklar giderildi: %1 kayıt aktarıldı, %2 açılış hareketi yazıldı, "
                                  "%3 açılış hareketi düzeltildi.")
                       .arg(locale.toString(carried), locale.toString(written), locale.toString(corrected));
    if (!after->outcome.differences.empty())
        told += QStringLiteral("\nKalan %1 fark listede: onlara elle bakılmalı.")
                    .arg(locale.toString(qint64(after->outcome.differences.size())));
    Bildir(told);
    return after;
}

void TL_Devir::stokHareketiDuzelt(const QString& stokId)
{
    korvat::FreeStatement& qry = dm->qry;
    qry.close();
    qry.clearText();
    qry.addLine(QStringLiteral("update t_stok_hareket set giren = :giren, fiyat = :fiyat "));
    qry.addLine(QStringLiteral("where stok_id = :stok_id and turu_id = :turu_id and tarih = :tarih"));
    qry.paramByName(QStringLiteral("stok_id")).setAsString(stokId);
    qry.paramByName(QStringLiteral("turu_id")).setAsString(QString::number(carryover::kStockEntryType));
    qry.paramByName(QStringLiteral("tarih")).setAsDateTime(transferDayStart());
    setStockEntryAmounts(qry, dm->qryStokENVANTER.asFloat(), dm->qryStokSON_ALIS.asFloat(),
                         dm->qryStokALIS_FIYATI.asFloat(), dm->qryStokMALIYET.asFloat());
    qry.execute();
}

void TL_Devir::cariHareketiDuzelt(const QString& cariId)
{
    korvat::FreeStatement& qry = dm->qry;
    qry.close();
    qry.clearText();
    qry.addLine(
        QStringLiteral("update t_dekont_hareket set giren = :giren, cikan = :cikan, turu_id = :turu_id "));
    qry.addLine(QStringLiteral("where cari_id = :cari_id and tarih >= :gun and tarih < :ertesi_gun"));
    qry.paramByName(QStringLiteral("cari_id")).setAsString(cariId);
    qry.paramByName(QStringLiteral("gun")).setAsDateTime(transferDayStart());
    qry.paramByName(QStringLiteral("ertesi_gun")).setAsDateTime(transferDayStart().addDays(1));
    setAccountEntryAmounts(qry, dm->qryCariBAKIYE.asFloat());
    qry.execute();
}
