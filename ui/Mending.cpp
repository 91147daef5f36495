// The window's check of a carry-over and the mending of what it found. The
// check reads both attached databases in read-only snapshots of its own; the
// mending (carryover/Mending) writes into `IBTransaction1`, all or nothing
// like a transfer. The window asks, shows and paints.
#include "carryover/Mending.h"
#include "carryover/TransferScope.h"
#include "data/domain/u_dm.h"
#include "kontrol/Kontrol.h"
#include "ui/DialogService.h"
#include "ui/KontrolDialog.h"
#include "ui/TransferGuard.h"
#include "ui/WindowProgress.h"
#include "ui/u_L_Devir.h"

#include <QLineEdit>
#include <QLocale>
#include <QScopeGuard>

namespace carryover = korvat::carryover;
using korvat::kontrol::CheckRecord;
using korvat::kontrol::Difference;
using korvat::kontrol::DifferenceKind;

namespace {

// The opening entry's column as the operator reads it.
QString entryFieldText(const QString& column)
{
    if (column == QLatin1String("GIREN"))
        return QStringLiteral("Stok miktarı");
    if (column == QLatin1String("FIYAT"))
        return QStringLiteral("Fiyat");
    if (column == QLatin1String("BAKIYE"))
        return QStringLiteral("Bakiye");
    if (column == QLatin1String("TURU_ID"))
        return QStringLiteral("Hareket türü");
    return column;
}

// A row by its code and, where it has one, its name.
QString rowOf(const Difference& d)
{
    return d.name.trimmed().isEmpty() ? d.code : QStringLiteral("%1 %2").arg(d.code, d.name.trimmed());
}

QString shown(const QString& value)
{
    return value.isEmpty() ? QStringLiteral("(boş)") : value;
}

// The rows the plan mends, one line each, in the check's order:
// "STK-0004 Stok miktarı 23 → 20".
QString planDetails(const std::vector<Difference>& differences, const carryover::MendingPlan& plan)
{
    QStringList lines;
    for (const Difference& d : differences) {
        const carryover::AreaMending& area = plan.area(d.area);
        switch (d.kind) {
        case DifferenceKind::Missing:
            if (area.rowsToCarry.contains(d.code))
                lines << QStringLiteral("%1: hedefe aktarılacak%2")
                             .arg(rowOf(d), area.rowsWithEntry.contains(d.code)
                                                ? QStringLiteral(", açılış hareketiyle")
                                                : QString());
            break;
        case DifferenceKind::MissingEntry:
            if (area.entriesToWrite.contains(d.code))
                lines << QStringLiteral("%1: açılış hareketi yazılacak").arg(rowOf(d));
            break;
        case DifferenceKind::EntryDiffers:
        case DifferenceKind::WrongBalance:
            if (area.entriesToCorrect.contains(d.code))
                lines << QStringLiteral("%1 %2 %3 → %4")
                             .arg(d.code, entryFieldText(d.field), shown(d.targetValue),
                                  shown(d.sourceValue));
            break;
        default: break;
        }
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

korvat::kontrol::CheckSettings TL_Devir::kontrolAyarlari() const
{
    // A carry-over of this session is checked with the options it was made
    // with; otherwise the check reads them from the target, so that a sound
    // carry-over checks clean after a restart, whatever the boxes say now.
    korvat::kontrol::CheckSettings settings;
    if (m_sessionStock) {
        settings.date = m_sessionStock->day;
        settings.stockEntries = m_sessionStock->stockEntries;
        settings.givenBy = korvat::kontrol::OptionsOrigin::Press;
    } else if (m_sessionAccounts) {
        settings.date = m_sessionAccounts->day;
    }
    settings.entryTimeOfDay =
        (m_sessionAccounts ? m_sessionAccounts->accountTime : transferDateTime()).time();
    return settings;
}

korvat::kontrol::CheckRecord TL_Devir::kontrolEt(TransferGuard& guard)
{
    CheckRecord record;
    record.source = edtKaynakDatabase->text();
    record.target = edtHedefDatabase->text();
    record.pendingUnseen = dm->IBTransaction1.hasPendingWrites();
    const korvat::kontrol::CheckSettings settings = kontrolAyarlari();
    ProgressBar1->setMaximumPosition(korvat::kontrol::kSourceTables + korvat::kontrol::kTargetTables);
    ProgressBar1->setPosition(0);
    // The bar says what it counts: the tables of both databases read.
    ProgressBar1->setPhase(QStringLiteral("Kontrol: okunan tablolar"));
    ProgressBar1->setTextVisible(true);
    const auto unlabelled = qScopeGuard([this] {
        ProgressBar1->setPhase(QString());
        ProgressBar1->setTextVisible(false);
    });
    record.outcome = korvat::kontrol::checkAttached(
        dm->IBDatabase1, dm->IBDatabase2, settings, [&](const QString&, qint64, bool tableDone) {
            if (tableDone)
                ProgressBar1->setPosition(ProgressBar1->position() + 1);
            guard.keepPainting();
        });
    record.stockEntries = record.outcome.stockEntries;
    record.optionsOrigin = record.outcome.optionsOrigin;
    record.made = QDateTime::currentDateTime();
    return record;
}

void TL_Devir::KontrolClick()
{
    if (!kopanBaglantilariSor() || !MesajSet())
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
    // The rows are mended as the check found them: with its date and options.
    carryover::EntryOptions options = girisSecenekleri();
    options.stockEntries = found.stockEntries;
    if (found.outcome.date)
        options.day = *found.outcome.date;
    options.accountTime = QDateTime(options.day, kontrolAyarlari().entryTimeOfDay);
    carryover::Mending mending(*dm, options);
    const carryover::MendingPlan plan(found.outcome.differences, mending.carriedWithEntry());
    const QLocale locale = QLocale::system();
    if (plan.empty()) {
        Bildir(QStringLiteral("Giderilebilecek fark yok: kalan farklara elle bakılmalı."));
        return std::nullopt;
    }
    const QString mend = QStringLiteral("Farkları gider");
    if (dialogs().choose(this, {mend,
                                plan.question(locale),
                                {mend, QStringLiteral("Vazgeç")},
                                0,
                                1,
                                planDetails(found.outcome.differences, plan)}) != 0)
        return std::nullopt;
    // Mending carries too: one carrier at a time, from the target as it is now.
    const std::optional<CarrierLock> lock = kilitAl();
    if (!lock)
        return std::nullopt;
    hedefiTazele({&dm->Q_Grubu, &dm->Q_Stok, &dm->Q_Cari});

    std::optional<CheckRecord> after;
    carryover::MendingResult result;
    {
        TransferGuard guard(this, m_gridBindings, ProgressBar1);
        WindowProgress progress(*ProgressBar1, guard);
        hedefiYedekle(progress, QStringLiteral("Farkları gider"));
        progress.beginPhase(QString(), plan.steps());
        TransferScope scope(dm->IBDatabase2, dm->IBTransaction1, {&dm->Q_Grubu, &dm->Q_Stok, &dm->Q_Cari});
        const bool completed = scope.run([&] { result = mending.apply(plan, scope, progress); });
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
    QString told = result.text(locale);
    if (!after->outcome.differences.empty())
        told += QStringLiteral("\nKalan %1 fark listede: onlara elle bakılmalı.")
                    .arg(locale.toString(qint64(after->outcome.differences.size())));
    Bildir(told);
    return after;
}
