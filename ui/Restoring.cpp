// The window's way back from a carry-over: a backup of the target, taken
// before a session first wrote into it, brought back in the target's place.
#include "carryover/TargetBackup.h"
#include "carryover/TargetRestore.h"
#include "data/domain/TargetSwap.h"
#include "data/domain/u_dm.h"
#include "ui/DialogService.h"
#include "ui/PathIdentity.h"
#include "ui/TransferGuard.h"
#include "ui/u_L_Devir.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <exception>
#include <optional>

namespace {

// The title of the chooser and of every message box a restore shows.
const QString kCaption = QStringLiteral("Geri yükle");

// The date in the current locale's short form; with timeOf it names a backup the same way in the
// chooser, in the question before restoring and in the closing message.
QString dateOf(const TargetBackupFile& backup)
{
    return QLocale().toString(backup.made.date(), QLocale::ShortFormat);
}

// A fixed 24-hour form, whatever the locale.
QString timeOf(const TargetBackupFile& backup)
{
    return backup.made.time().toString(QStringLiteral("HH:mm"));
}

// What a backup was taken before, as its note says ("Stok Aktar öncesi");
// the oldest holds the target as it was before the carry-over began.
QString whenTaken(const TargetBackupFile& backup, bool oldest)
{
    // An empty operation leaves out the "öncesi" part; if the backup is not the oldest either, the
    // cell stays empty.
    const QString operation = backupNoteOf(backup.path).operation;
    QStringList told;
    if (!operation.isEmpty())
        told << QStringLiteral("%1 öncesi").arg(operation);
    // The caller passes true for the last row, because the list comes newest first.
    if (oldest)
        told << QStringLiteral("en eski: devirden önceki hâli");
    return told.join(QStringLiteral("; "));
}

// The target's backups, newest first, the newest chosen; the one the
// operator took, or nothing when cancelled.
std::optional<TargetBackupFile> chooseBackup(QWidget* owner, DialogService& dialogs,
                                             const QList<TargetBackupFile>& backups)
{
    // The dialog lives on the stack and owns every widget made below, so the selection has to be
    // read before this function returns.
    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("GeriYukleDialog"));
    dialog.setWindowTitle(kCaption);
    auto layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Geri yüklenecek yedeği seçin:"), &dialog));
    auto list = new QTableWidget(int(backups.size()), 5, &dialog);
    list->setObjectName(QStringLiteral("lstYedekler"));
    list->setHorizontalHeaderLabels({QStringLiteral("Tarih"), QStringLiteral("Saat"), QStringLiteral("Boyut"),
                                     QStringLiteral("Durum"), QStringLiteral("Alındığı an")});
    list->verticalHeader()->hide();
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const QLocale locale;
    for (int row = 0; row < backups.size(); ++row) {
        const TargetBackupFile& backup = backups[row];
        list->setItem(row, 0, new QTableWidgetItem(dateOf(backup)));
        list->setItem(row, 1, new QTableWidgetItem(timeOf(backup)));
        auto size = new QTableWidgetItem(
            locale.formattedDataSize(backup.size, 1, QLocale::DataSizeTraditionalFormat));
        size->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        list->setItem(row, 2, size);
        list->item(row, 0)->setToolTip(QDir::toNativeSeparators(backup.path));
        // A backup that is no longer what was taken is shown, never chosen.
        const bool altered = backupAltered(backup.path);
        list->setItem(
            row, 3, new QTableWidgetItem(altered ? QStringLiteral("Değişmiş: geri yüklenemez") : QString()));
        list->setItem(row, 4, new QTableWidgetItem(whenTaken(backup, row == backups.size() - 1)));
        // Altered rows get no flags, so they cannot be selected, and the first row that is not
        // altered gets selected. For example, with rows [altered, ok, ok], row 1 is selected.
        if (altered) {
            for (int column = 0; column < list->columnCount(); ++column)
                list->item(row, column)->setFlags(Qt::NoItemFlags);
        } else if (list->selectionModel()->selectedRows().isEmpty()) {
            list->selectRow(row);
        }
    }
    list->resizeColumnsToContents();
    list->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(list);
    auto buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // A double click accepts with whatever row is selected at that moment.
    QObject::connect(list, &QTableWidget::cellDoubleClicked, &dialog, &QDialog::accept);

    dialogs.runDialog(dialog);
    // If every backup is altered, no row is ever selected, so even OK returns nothing.
    const QModelIndexList chosen = list->selectionModel()->selectedRows();
    if (dialog.result() != QDialog::Accepted || chosen.isEmpty())
        return std::nullopt;
    // The row number indexes backups directly, because the rows were filled in the list's own
    // order.
    return backups[chosen.first().row()];
}

}  // namespace

void TL_Devir::GeriYukleClick()
{
    // Nothing chosen means the operator either cancelled or was already told why a restore cannot
    // start.
    const std::optional<TargetBackupFile> chosen = geriYuklenecekYedek();
    if (!chosen)
        return;
    RestoredTarget restored;
    // The failure is kept rather than handled inside the block, so that the guard ends, bringing
    // back input, the grids and the bar, before the error box appears.
    std::exception_ptr failure;
    {
        // A large backup takes a while: the window keeps painting meanwhile.
        TransferGuard guard(this, m_gridBindings, ProgressBar1);
        ProgressBar1->setMaximumPosition(100);
        ProgressBar1->setPosition(0);
        try {
            restored = restoreTarget(dm->IBDatabase2, chosen->path, [&](qint64 sent, qint64 size) {
                // The bar counts percent in 64-bit arithmetic: 50 MB sent of 200 MB gives 25. A
                // size of 0 shows the bar full instead of dividing by zero.
                ProgressBar1->setPosition(size > 0 ? int(sent * 100 / size) : 100);
                // This is throttled inside the guard, so calling it for every chunk costs little.
                guard.keepPainting();
            });
        } catch (const korvat::DataError&) {
            failure = std::current_exception();
        }
    }
    // The grids are reopened whether the restore succeeded or failed, because either way the
    // target may have been detached.
    hedefiGoster();
    ProgressBar1->showPosition();
    if (failure) {
        geriYuklemeHatasiniGoster(failure);
        return;
    }
    const QLocale locale;
    // The counts come from the restored target, in the locale's number forms.
    dialogs().messageBox(this, kCaption,
                         QStringLiteral("Hedef veritabanı yedeğe geri döndürüldü: %1 saat %2.\n"
                                        "Grup: %3, stok kartı: %4, cari hesap: %5.")
                             .arg(dateOf(*chosen), timeOf(*chosen), locale.toString(restored.groups),
                                  locale.toString(restored.cards), locale.toString(restored.accounts)),
                         DialogButtons::Ok, DialogIcon::None);
}

void TL_Devir::yarimKalanGeriYuklemeyiBitir(const QString& veritabani)
{
    // The returned text describes what was finished or undone; an empty text means there was
    // nothing to report.
    yarimKalanGeriYuklemeyiBildir(korvat::finishInterruptedRestore(veritabani));
}

void TL_Devir::yarimKalanGeriYuklemeyiBildir(const QString& yapilan)
{
    // Nothing was pending, so no box is shown.
    if (!yapilan.isEmpty())
        dialogs().messageBox(this, kCaption, yapilan, DialogButtons::Ok, DialogIcon::None);
}

std::optional<TargetBackupFile> TL_Devir::geriYuklenecekYedek()
{
    const QString hedef = edtHedefDatabase->text();
    // The target must be attached under exactly the text in the edit box; a mismatch is treated
    // the same as no target.
    if (!dm || hedef.isEmpty() || !isAttachedAs(dm->IBDatabase2, hedef)) {
        dialogs().messageBox(this, kCaption, QStringLiteral("Lütfen önce hedef database yi set ediniz"),
                             DialogButtons::Ok, DialogIcon::None);
        return std::nullopt;
    }
    // Backups are looked up by the connection's database name, not by the text in the edit box.
    const QList<TargetBackupFile> backups = backupsOf(dm->backupFolder(), dm->IBDatabase2.databaseName());
    if (backups.isEmpty()) {
        dialogs().messageBox(this, kCaption,
                             QStringLiteral("Yedek klasöründe (%1) bu hedefin yedeği yok.")
                                 .arg(QDir::toNativeSeparators(dm->backupFolder())),
                             DialogButtons::Ok, DialogIcon::None);
        return std::nullopt;
    }
    const std::optional<TargetBackupFile> chosen = chooseBackup(this, dialogs(), backups);
    if (!chosen)
        return std::nullopt;
    const QString question = QStringLiteral("Hedef veritabanı şu yedeğe geri döndürülsün mü: %1 saat %2?\n"
                                            "Bu yedekten sonra hedefe yazılan her şey kaybolur.")
                                 .arg(dateOf(*chosen), timeOf(*chosen));
    // Everything written since is lost: going on takes a deliberate press.
    const QString restore = QStringLiteral("Geri yükle");
    // Any answer except the first button, "Geri yükle", cancels the restore.
    if (dialogs().choose(this, {kCaption, question, {restore, QStringLiteral("Vazgeç")}, 1, 1}) != 0)
        return std::nullopt;
    return chosen;
}

void TL_Devir::hedefiGoster()
{
    // The target attached again, restored or as it was: its grids show it, as after choosing it.
    if (dm->IBDatabase2.connected() && !dm->Q_Grubu.active()) {
        // The transaction is made active before the queries that read through it are opened.
        dm->IBTransaction1.setActive(true);
        dm->Q_Grubu.open();
        dm->Q_Stok.open();
        dm->Q_Cari.open();
    }
}

void TL_Devir::geriYuklemeHatasiniGoster(const std::exception_ptr& failure)
{
    try {
        // The failure is rethrown so that its type picks the message. A refusal shows its own text
        // with no error icon and is caught first.
        std::rethrow_exception(failure);
    } catch (const RestoreRefused& refused) {
        dialogs().messageBox(this, kCaption, refused.message(), DialogButtons::Ok, DialogIcon::None);
    } catch (const korvat::DataError& error) {
        // Put back as it was, unless even that failed (the error then says where the original is).
        const QString told =
            dm->IBDatabase2.connected()
                ? QStringLiteral("Geri yükleme yapılamadı; hedef veritabanı olduğu gibi bırakıldı.\n%1")
                      .arg(error.message())
                : error.message();
        dialogs().messageBox(this, kCaption, told, DialogButtons::Ok, DialogIcon::Error);
    }
}

void TL_Devir::updateGeriYukleButton()
{
    const QString hedef = edtHedefDatabase->text();
    // These are the same conditions that geriYuklenecekYedek checks before showing the chooser, so
    // the button is enabled exactly when a press would get that far, even if every backup turns
    // out to be altered.
    const bool backedUp = dm && !hedef.isEmpty() && isAttachedAs(dm->IBDatabase2, hedef) &&
                          !backupsOf(dm->backupFolder(), dm->IBDatabase2.databaseName()).isEmpty();
    btnGeriYukle->setEnabled(backedUp);
    // The status line's row takes no room until there is something in it.
    btnGeriYukle->setVisible(backedUp || lblYedek->isVisibleTo(this));
}
