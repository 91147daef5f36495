#pragma once

#include "carryover/CarriedRows.h"
#include "carryover/CarrierLock.h"
#include "carryover/OpeningEntries.h"
#include "carryover/TargetBackup.h"
#include "carryover/TargetRestore.h"
#include "data/domain/DatabaseCopy.h"
#include "data/domain/DatabaseLogins.h"
#include "kontrol/CheckRecord.h"
#include "kontrol/Holdings.h"
#include "ui/DialogService.h"
#include "ui/ErrorDisplay.h"
#include "ui/ProgressBar.h"

#include <QDateTime>
#include <QList>
#include <QScopeGuard>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class GridBinding;
class RowCopy;
class TransferProgress;
class TransferGuard;
class Tdm;

namespace korvat {
class Connection;
class DataSet;
class EditableDataSet;
class Field;
}  // namespace korvat

class QCheckBox;
class QDateTimeEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

// The window's file-open dialog: its settings and the file chosen last
// through it, offered again the next time.
struct FileOpenDialog {
    OpenDialogSettings settings;
    QString fileName;

    // Shows the dialog; true with fileName set to the chosen path, false when
    // the operator cancelled or chose what is no database file (a folder, a
    // device, a FIFO: told in a box), leaving fileName as it was.
    bool execute(QWidget* owner, DialogService& dialogs);
};

// The main window L_Devir: the two database paths, the transfer buttons and
// options, the transfer date, the source and target grids and the progress bar.
class TL_Devir : public QWidget {
    Q_OBJECT

public:
    // The window with the platform's dialogs.
    explicit TL_Devir(QWidget* parent = nullptr);
    // The window with the given dialogs, which must outlive it.
    explicit TL_Devir(DialogService& dialogs, QWidget* parent = nullptr);
    ~TL_Devir() override;

    // The transfer date: the picker's date alone, and with its time of day.
    QDate transferDate() const;
    QDateTime transferDateTime() const;

    // Binds the six grids to the data module's data sources, and unbinds them
    // before the data module goes.
    void bindDataSources(Tdm& dataModule);
    void unbindDataSources();

    DialogService& dialogs() const { return *m_dialogs; }
    ErrorDisplay& errorDisplay() { return m_errorDisplay; }

    void FormCreate();
    void chStokBakiyeClick();

    // Choosing the source and the target database.
    void SpeedButton1Click();
    void SpeedButton2Click();
    // True when both paths are set and differ; otherwise the operator has been told why.
    bool MesajSet();
    // Attaches a chosen database; where its server refuses the product's
    // login, asks for the database's own (Logins.cpp). False, the operator
    // told, when they gave up.
    bool veritabaniniBagla(korvat::Connection& baglanti);
    // Attaches the source or the target by the name the connection holds
    // and opens its data sets; false when the operator gave up the login.
    bool kaynagiBagla();
    bool hedefiBagla();

    // The three transfers: groups, stock cards, current accounts; they and
    // the opening entries below are in Transfers.cpp. The entries are
    // written for the row a transfer has just carried.
    void Button1Click();
    void Button2Click();
    void Button3Click();
    // The opening entry of the stock card and of the account just carried.
    void StokHareketAktar();
    void CariHareketAktar();

    // "Kontrol": checks the target against the source in a read-only
    // snapshot of each and shows what it found; "Farkları gider" in that
    // dialog mends it.
    void KontrolClick();

    // "Geri yükle": brings a backup of the target back in its place, in Restoring.cpp.
    void GeriYukleClick();

    // Ends the program as closing the window does (a signal asks for it): a
    // running transfer first stops at its next row boundary, without its
    // closing message; a dialog that is open is left as if cancelled.
    void requestEnd();

    // The controls, by the names the handlers use; owned by the window.
    QFrame* Panel1;
    QLabel* Label1;
    QLineEdit* edtKaynakDatabase;
    QPushButton* SpeedButton1;
    QLabel* Label2;
    QLineEdit* edtHedefDatabase;
    QPushButton* SpeedButton2;
    QLabel* Label3;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* btnKontrol;
    QCheckBox* ch_PozitifStok;
    QDateTimeEdit* DateTimePicker1;
    QCheckBox* chStokBakiye;

    QTabWidget* PageControl1;
    QWidget* tbGrubu;
    QWidget* tbStok;
    QWidget* tbCari;
    QTableView* DBGrid1;
    QTableView* DBGrid2;
    QTableView* DBGrid5;

    QTabWidget* PageControl2;
    QWidget* tbGrubu2;
    QWidget* tbStok2;
    QWidget* tbCari2;
    QTableView* DBGrid3;
    QTableView* DBGrid4;
    QTableView* DBGrid6;

    ProgressBar* ProgressBar1;
    // The status lines under the bar: that the source is read from a copy,
    // what the last transfer wrote, and the last backup of the target.
    QLabel* lblKaynak;
    QLabel* lblDurum;
    QLabel* lblYedek;
    // Beside it: enabled while the attached target has a backup in the backup folder.
    QPushButton* btnGeriYukle;

    FileOpenDialog OpenDialog1;

protected:
    void showEvent(QShowEvent* event) override;

    // Connects a signal to a handler of the window that runs through the
    // error display, so that whatever the handler raises is shown.
    template <typename Sender, typename Signal, typename Window>
    void connectHandler(Sender* sender, Signal signal, Window* window, void (Window::*handler)())
    {
        m_handlerConnections.append(connect(sender, signal, window, [this, window, handler] {
            m_errorDisplay.run([window, handler] { (window->*handler)(); });
            updateKontrolButton();  // whatever the handler did to the databases
        }));
    }

private:
    TL_Devir(std::unique_ptr<DialogService> ownDialogs, DialogService* dialogs, QWidget* parent);

    // What differs between the three transfers.
    struct Aktarim {
        QString baslik;    // the confirmation's caption: "Stok"
        QString satirAdi;  // a row in an error: "Stok kartı"
        QString bitti;     // the closing message: "Stoklar aktarıldı"
        QWidget* kaynakSayfasi;
        QWidget* hedefSayfasi;
        korvat::DataSet& kaynak;
        korvat::EditableDataSet& hedef;
        korvat::Field& kod;
        korvat::Field& anahtar;  // the source key, by which a row already carried is known
        korvat::kontrol::Area alan;
        std::span<const korvat::carryover::CopiedColumn> sutunlar;
        QString satirBirimi;    // the status line's word for a row: "kart"
        QString hareketBirimi;  // and for an entry, empty where none is written
        QString islem;          // the button's text: "Stok Aktar"
    };
    Aktarim grupAktarimi();
    Aktarim stokAktarimi();
    Aktarim cariAktarimi();
    // One press of a transfer button; `satirAktar` carries the source's current row.
    void aktar(const Aktarim& tur, const std::function<void(RowCopy&, TransferProgress&)>& satirAktar);
    // Tells in the status line what a transfer wrote, and keeps its options for the check.
    void aktarimiKaydet(const Aktarim& tur, const korvat::carryover::EntryOptions& secenekler, int satirlar);
    // The status line under the bar says what the last press left.
    void durumuYaz(const QString& durum);
    // The opening entries' options as the check boxes and the picker hold them now.
    korvat::carryover::EntryOptions girisSecenekleri() const;

    // Asks "Devam edilsin mi?" under the transfer's title, with what the
    // press will do beneath it; true when answered No.
    bool OnayVerilmedi(const Aktarim& tur, const korvat::carryover::EntryOptions& secenekler);
    // The confirmation's details: the files, the date, for stock the opening
    // entries and their price, the rows to carry and those left behind.
    QString onayAyrintilari(const Aktarim& tur, const korvat::carryover::EntryOptions& secenekler);
    // The source's cards or accounts that are not active, no press carries them: how many, and their worth.
    QString pasifKayitlar(const Aktarim& tur);
    // What a finished press wrote, for its closing message: its rows and
    // entries, or why it wrote none.
    QString yazilanlar(const Aktarim& tur, const CarriedRows& carried, int satirlar) const;
    // An application message box with an empty caption and one OK button,
    // and optionally details beneath its text.
    void Bildir(const QString& mesaj, const QString& ayrintilar = QString());
    // Backs the target up before the session first writes into it, and
    // shows where in the status line; a failed backup stops the transfer.
    // A stop asked of `progress` ends it at once, leaving nothing.
    // `islem` names the press or the mend the backup is taken before.
    void hedefiYedekle(TransferProgress& progress, const QString& islem);
    // After the confirmation: finds the source rows the target already holds
    // (by code, or by their fields where they have none) and, where there
    // are any, asks under the transfer's title whether to carry only the
    // missing ones (the default), all again (asked once more) or nothing (no
    // value). The rows returned as in the target are the ones to leave out.
    // The reading is a step of `progress`: stopped there, nothing is asked
    // and nothing returned.
    std::optional<CarriedRows> eksikleriSor(const Aktarim& tur, TransferProgress& progress);
    // A press after the server of a database was lost: says so and offers
    // to attach the same file again; false when it was not attached again.
    bool kopanBaglantilariSor();
    // The carrier's lock on the target; nothing, the operator told, while
    // another program carries into it.
    std::optional<CarrierLock> kilitAl();
    // Before a press or a mend writes: the target's statements are prepared
    // anew and a data set whose table changed meanwhile is opened again.
    void hedefiTazele(std::initializer_list<korvat::EditableDataSet*> hedefler);
    // The check of the two attached databases, with the bar, and the
    // options it checks them with.
    korvat::kontrol::CheckRecord kontrolEt(TransferGuard& guard);
    korvat::kontrol::CheckSettings kontrolAyarlari() const;
    // Mends what `found` lists, all or nothing, commits and checks again;
    // nothing when the operator declined.
    std::optional<korvat::kontrol::CheckRecord> farklariGider(const korvat::kontrol::CheckRecord& found);
    // "Kontrol" is enabled while both databases are chosen.
    void updateKontrolButton();
    // "Geri yükle"'s steps: the backup chosen and confirmed, the target's
    // data sets opened again, a failure told.
    std::optional<TargetBackupFile> geriYuklenecekYedek();
    void hedefiGoster();
    void geriYuklemeHatasiniGoster(const std::exception_ptr& failure);
    void updateGeriYukleButton();

public:
    // A restore of that database that the program did not live to finish
    // is finished or undone before it is attached, and the operator told which.
    void yarimKalanGeriYuklemeyiBitir(const QString& veritabani);
    void yarimKalanGeriYuklemeyiBildir(const QString& yapilan);

private:
    // Once a choice is made: its edit box emptied when the choice left the
    // connection unattached (refused, or the login given up), so that the
    // box shows only a database that is set.
    using YolGeriAlma = QScopeGuard<std::function<void()>>;
    static YolGeriAlma bosaltilirsaBaglanamazsa(korvat::Connection& baglanti, QLineEdit* yol);

    // Around the source's attach: the file it reads, its private copy or the
    // operator's file itself, is kept (the previous one's copy goes), then
    // told in the status line once attached.
    void okunacakKaynak(korvat::DatabaseCopy kaynak);
    void okunanKaynagiBildir();

    void createPanel();
    void createPages();
    void arrangeTabOrder();

    std::unique_ptr<DialogService> m_ownDialogs;
    DialogService* m_dialogs;
    ErrorDisplay m_errorDisplay;
    QList<QMetaObject::Connection> m_handlerConnections;
    std::vector<std::unique_ptr<GridBinding>> m_gridBindings;
    bool m_centred = false;
    // The opening entries of the running transfer, and how many it wrote.
    std::optional<korvat::carryover::OpeningEntries> m_openingEntries;
    int m_writtenEntries = 0;
    // The options of this session's last stock and account transfers: the
    // check checks the carry-over they made, whatever the boxes say now.
    std::optional<korvat::carryover::EntryOptions> m_sessionStock;
    std::optional<korvat::carryover::EntryOptions> m_sessionAccounts;
    // The codes of the accounts whose opening entry the running account
    // transfer could not write, in order.
    QStringList m_failedEntryCodes;
    TargetBackup m_targetBackup;
    // The user names and passwords given in this session, by database.
    korvat::DatabaseLogins m_logins;
    // What the source connection attaches for the chosen file.
    std::optional<korvat::DatabaseCopy> m_kaynakKopyasi;
};
