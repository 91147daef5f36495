#include "ui/u_L_Devir.h"
#include "ui/TransferGuard.h"

#include "carryover/TransferProgress.h"
#include "data/domain/u_dm.h"
#include "data/sets/EditableDataSet.h"
#include "data/values/Errors.h"
#include "data/values/LocalPaths.h"
#include "kontrol/TransactionReader.h"
#include "ui/GridBinding.h"
#include "ui/GridColumns.h"
#include "ui/PathIdentity.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QFontDatabase>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace {

constexpr QSize clientSize(842, 587);
constexpr QColor skyBlue(166, 202, 240);
constexpr int panelHeight = 167;
constexpr int sourcePagesHeight = 190;
constexpr int progressBarHeight = 17;

// The picker's value as the window was designed; FormCreate replaces the date,
// the time of day stays with the picker for good.
QDateTime initialTransferDateTime()
{
    return QDateTime(QDate(2025, 2, 3), QTime(21, 57, 33, 446));
}

// Tahoma where installed; otherwise the faces closest to it in width (the
// panel's controls have fixed sizes), then the system's own sans-serif.
QFont windowFont()
{
    QFont font;
    font.setStyleHint(QFont::SansSerif);
    font.setFamily(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    for (const char* family : {"Tahoma", "Liberation Sans", "Arial", "DejaVu Sans", "Verdana"}) {
        if (QFontDatabase::hasFamily(QString::fromLatin1(family))) {
            font.setFamily(QString::fromLatin1(family));
            break;
        }
    }
    font.setPointSize(8);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}

// Only the weight is set, the rest comes from the window's font.
void makeBold(QWidget* widget)
{
    QFont bold;
    bold.setBold(true);
    widget->setFont(bold);
}

// The desktop's short date with two digits for the day and the month and
// four for the year: typed digit by digit, "01.01.2027" gives that date,
// where a one-digit day section took "0" for part of a day of its own.
QString pickerDateFormat(const QLocale& locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    static const QRegularExpression lone[] = {QRegularExpression(QStringLiteral("(?<!d)d(?!d)")),
                                              QRegularExpression(QStringLiteral("(?<!M)M(?!M)"))};
    format.replace(lone[0], QStringLiteral("dd"));
    format.replace(lone[1], QStringLiteral("MM"));
    static const QRegularExpression shortYear(QStringLiteral("(?<!y)yy(?!y)"));
    format.replace(shortYear, QStringLiteral("yyyy"));
    return format;
}

// The date picker. A section filled by typing moves on to the next by
// itself; the separator the operator types after it, as the date is
// written, would move on once more and put the rest into the wrong section
// ("01.01.2027" became 01.12.0000). That separator is taken as typed.
class DatePicker : public QDateTimeEdit {
public:
    using QDateTimeEdit::QDateTimeEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const QString typed = event->text();
        const bool separator =
            typed.size() == 1 && !typed.front().isLetterOrNumber() && !typed.front().isSpace();
        if (separator && std::exchange(m_movedOn, false)) {
            event->accept();
            return;
        }
        const Section before = currentSection();
        QDateTimeEdit::keyPressEvent(event);
        m_movedOn = typed.size() == 1 && typed.front().isDigit() && currentSection() != before;
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        m_movedOn = false;
        QDateTimeEdit::focusOutEvent(event);
    }

private:
    bool m_movedOn = false;  // the last digit typed filled its section and moved on
};

template <typename Widget> Widget* newControl(QWidget* parent, const char* name)
{
    auto widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

template <typename Widget>
Widget* place(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto widget = newControl<Widget>(parent, name);
    widget->setGeometry(left, top, width, height);
    return widget;
}

QLabel* label(QWidget* parent, const char* name, const QRect& geometry, const QString& text)
{
    auto widget =
        place<QLabel>(parent, name, geometry.x(), geometry.y(), geometry.width(), geometry.height());
    widget->setText(text);
    widget->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return widget;
}

QLineEdit* pathEdit(QWidget* parent, const char* name, int top)
{
    auto edit = place<QLineEdit>(parent, name, 153, top, 488, 21);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Midlight));
    edit->setPalette(palette);
    return edit;
}

QPushButton* browseButton(QWidget* parent, const char* name, int top)
{
    auto button = place<QPushButton>(parent, name, 647, top, 23, 22);
    button->setText(QStringLiteral("?"));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QPushButton* transferButton(QWidget* parent, const char* name, int left, const QString& text)
{
    auto button = place<QPushButton>(parent, name, left, 82, 75, 25);
    button->setText(text);
    makeBold(button);
    return button;
}

QTableView* grid(QWidget* page, const char* name)
{
    auto view = newControl<QTableView>(page, name);
    view->horizontalHeader()->setFont(windowFont());
    auto layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    return view;
}

QWidget* page(QTabWidget* pages, const char* name, const QString& text)
{
    auto widget = newControl<QWidget>(pages, name);
    pages->addTab(widget, text);
    return widget;
}

}  // namespace

bool FileOpenDialog::execute(QWidget* owner, DialogService& dialogs)
{
    const std::optional<QString> chosen = dialogs.openFile(owner, fileName, settings);
    if (!chosen)
        return false;
    // Before anything opens it: a FIFO would hold the window for good.
    if (const QString refusal = korvat::databaseFileRefusal(*chosen); !refusal.isEmpty()) {
        dialogs.messageBox(owner, QString(), refusal, DialogButtons::Ok, DialogIcon::Error);
        return false;
    }
    fileName = *chosen;
    return true;
}

TL_Devir::TL_Devir(QWidget* parent) : TL_Devir(std::make_unique<QtDialogService>(), nullptr, parent)
{
}

TL_Devir::TL_Devir(DialogService& dialogs, QWidget* parent) : TL_Devir(nullptr, &dialogs, parent)
{
}

TL_Devir::TL_Devir(std::unique_ptr<DialogService> ownDialogs, DialogService* dialogs, QWidget* parent)
    : QWidget(parent),
      m_ownDialogs(std::move(ownDialogs)),
      m_dialogs(dialogs ? dialogs : m_ownDialogs.get()),
      m_errorDisplay(*m_dialogs, this)
{
    setObjectName(QStringLiteral("L_Devir"));
    setWindowTitle(QStringLiteral("Korvat Devir Programı "));
    setFont(windowFont());
    QPalette sky = palette();
    sky.setColor(QPalette::Window, skyBlue);
    setPalette(sky);
    setAutoFillBackground(true);
    resize(clientSize);

    createPanel();
    createPages();

    ProgressBar1 = newControl<ProgressBar>(this, "ProgressBar1");
    ProgressBar1->setMaximumPosition(100);
    ProgressBar1->setPosition(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFixedHeight(progressBarHeight);
    lblKaynak = newControl<QLabel>(this, "lblKaynak");
    lblKaynak->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblKaynak->hide();  // while the source is read from the file itself
    lblDurum = newControl<QLabel>(this, "lblDurum");
    lblDurum->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblDurum->hide();  // until the first transfer
    lblYedek = newControl<QLabel>(this, "lblYedek");
    lblYedek->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblYedek->hide();  // until the first backup
    btnGeriYukle = newControl<QPushButton>(this, "btnGeriYukle");
    btnGeriYukle->setText(QStringLiteral("Geri yükle"));
    btnGeriYukle->setEnabled(false);
    btnGeriYukle->hide();  // until the target has a backup

    auto areas = new QVBoxLayout(this);
    areas->setContentsMargins(0, 0, 0, 0);
    areas->setSpacing(0);
    areas->addWidget(Panel1);
    areas->addWidget(PageControl1);
    areas->addWidget(PageControl2, 1);
    areas->addWidget(ProgressBar1);
    areas->addWidget(lblKaynak);
    areas->addWidget(lblDurum);
    auto backupRow = new QHBoxLayout;
    backupRow->addWidget(lblYedek, 1);
    // Beside an empty status line the button keeps its own size, at the right.
    backupRow->addWidget(btnGeriYukle, 0, Qt::AlignRight);
    areas->addLayout(backupRow);

    arrangeTabOrder();
    connectHandler(chStokBakiye, &QCheckBox::toggled, this, &TL_Devir::chStokBakiyeClick);
    connectHandler(SpeedButton1, &QPushButton::clicked, this, &TL_Devir::SpeedButton1Click);
    connectHandler(SpeedButton2, &QPushButton::clicked, this, &TL_Devir::SpeedButton2Click);
    connectHandler(Button1, &QPushButton::clicked, this, &TL_Devir::Button1Click);
    connectHandler(Button2, &QPushButton::clicked, this, &TL_Devir::Button2Click);
    connectHandler(Button3, &QPushButton::clicked, this, &TL_Devir::Button3Click);
    connectHandler(btnKontrol, &QPushButton::clicked, this, &TL_Devir::KontrolClick);
    connectHandler(btnGeriYukle, &QPushButton::clicked, this, &TL_Devir::GeriYukleClick);
    for (QLineEdit* path : {edtKaynakDatabase, edtHedefDatabase})
        connect(path, &QLineEdit::textChanged, this, &TL_Devir::updateKontrolButton);

    FormCreate();
}

TL_Devir::~TL_Devir()
{
    unbindDataSources();
    // The children outlive the members; no handler may run once the dialogs are gone.
    for (const QMetaObject::Connection& connection : std::as_const(m_handlerConnections))
        disconnect(connection);
}

void TL_Devir::createPanel()
{
    Panel1 = newControl<QFrame>(this, "Panel1");
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setFixedHeight(panelHeight);

    Label1 = label(Panel1, "Label1", QRect(24, 29, 105, 13), QStringLiteral("Kaynak Database :"));
    makeBold(Label1);
    edtKaynakDatabase = pathEdit(Panel1, "edtKaynakDatabase", 21);
    SpeedButton1 = browseButton(Panel1, "SpeedButton1", 20);

    Label2 = label(Panel1, "Label2", QRect(24, 56, 96, 13), QStringLiteral("Hedef Database :"));
    makeBold(Label2);
    edtHedefDatabase = pathEdit(Panel1, "edtHedefDatabase", 48);
    SpeedButton2 = browseButton(Panel1, "SpeedButton2", 48);

    Label3 = label(Panel1, "Label3", QRect(445, 80, 61, 13), QStringLiteral("Devir Tarihi :"));

    Button1 = transferButton(Panel1, "Button1", 24, QStringLiteral("Grubu Aktar"));
    Button2 = transferButton(Panel1, "Button2", 105, QStringLiteral("Stok Aktar"));
    Button3 = transferButton(Panel1, "Button3", 186, QStringLiteral("Cari Aktar"));
    btnKontrol = transferButton(Panel1, "btnKontrol", 267, QStringLiteral("Kontrol"));
    btnKontrol->setEnabled(false);  // until both databases are chosen

    ch_PozitifStok = place<QCheckBox>(Panel1, "ch_PozitifStok", 24, 136, 373, 14);
    ch_PozitifStok->setText(
        QStringLiteral("Pozitif Stokların bakiyesini aktar(Sıfır ve negatifleri stok kartı olarak aktarır)"));
    ch_PozitifStok->setEnabled(false);

    DateTimePicker1 = place<DatePicker>(Panel1, "DateTimePicker1", 512, 72, 97, 21);
    // The format comes first: a date-only format set later would drop the time of day.
    DateTimePicker1->setDisplayFormat(pickerDateFormat(QLocale()));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDateTime(initialTransferDateTime());

    chStokBakiye = place<QCheckBox>(Panel1, "chStokBakiye", 24, 113, 373, 17);
    chStokBakiye->setText(QStringLiteral("Stok bakiyesini aktar"));

    // Where a face wider than Tahoma stands in, a text may need more room
    // than its designed width; a clipped caption would be worse than a
    // slightly wider control, and none of these has a neighbour to its right.
    for (QWidget* text :
         {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2), static_cast<QWidget*>(Label3),
          static_cast<QWidget*>(ch_PozitifStok), static_cast<QWidget*>(chStokBakiye)})
        text->resize(std::max(text->width(), text->sizeHint().width()), text->height());
    // The transfer buttons stand 6 pixels apart; each may take up to that gap.
    for (QPushButton* button : {Button1, Button2, Button3, btnKontrol}) {
        const int needed = button->fontMetrics().horizontalAdvance(button->text()) +
                           2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin);
        button->resize(std::clamp(needed, button->width(), button->width() + 6), button->height());
    }
}

void TL_Devir::createPages()
{
    PageControl1 = newControl<QTabWidget>(this, "PageControl1");
    PageControl1->setFixedHeight(sourcePagesHeight);
    tbGrubu = page(PageControl1, "tbGrubu", QStringLiteral("Grubu"));
    tbStok = page(PageControl1, "tbStok", QStringLiteral("Stok"));
    tbCari = page(PageControl1, "tbCari", QStringLiteral("Cari"));
    DBGrid1 = grid(tbGrubu, "DBGrid1");
    DBGrid2 = grid(tbStok, "DBGrid2");
    DBGrid5 = grid(tbCari, "DBGrid5");
    PageControl1->setCurrentWidget(tbCari);

    PageControl2 = newControl<QTabWidget>(this, "PageControl2");
    tbGrubu2 = page(PageControl2, "tbGrubu2", QStringLiteral("Grubu"));
    tbStok2 = page(PageControl2, "tbStok2", QStringLiteral("Stok"));
    tbCari2 = page(PageControl2, "tbCari2", QStringLiteral("Cari"));
    DBGrid3 = grid(tbGrubu2, "DBGrid3");
    DBGrid4 = grid(tbStok2, "DBGrid4");
    DBGrid6 = grid(tbCari2, "DBGrid6");
    PageControl2->setCurrentWidget(tbCari2);
}

void TL_Devir::arrangeTabOrder()
{
    // The panel's controls, then the source pages, the progress bar (which
    // takes no focus) and the target pages; the controls added to the
    // window's design come last, so the designed ones keep their places.
    // Each grid follows its tab bar by creation, which tying it here as well
    // would only disturb.
    const QList<QWidget*> order = {edtKaynakDatabase, edtHedefDatabase, Button1,         Button2,
                                   Button3,           ch_PozitifStok,   DateTimePicker1, chStokBakiye,
                                   PageControl1,      ProgressBar1,     PageControl2,    btnKontrol,
                                   btnGeriYukle};
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void TL_Devir::requestEnd()
{
    if (auto* transfer = findChild<TransferGuard*>(QString(), Qt::FindDirectChildrenOnly))
        transfer->stopAtNextRow();
    // Every event loop ends, the modal ones of open dialogs too; a transfer
    // goes on to its next row boundary first, since it runs in a handler.
    QCoreApplication::exit(0);
}

void TL_Devir::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_centred || !isWindow())
        return;
    m_centred = true;
    if (const QScreen* desktop = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(desktop->availableGeometry().center());
        move(frame.topLeft());
    }
}

QDate TL_Devir::transferDate() const
{
    return DateTimePicker1->date();
}

QDateTime TL_Devir::transferDateTime() const
{
    return DateTimePicker1->dateTime();
}

void TL_Devir::FormCreate()
{
    // setDate keeps the time of day the picker holds.
    DateTimePicker1->setDate(QDate::currentDate());
}

void TL_Devir::chStokBakiyeClick()
{
    // Only enabled or not: a check mark set while enabled stays, greyed.
    ch_PozitifStok->setEnabled(chStokBakiye->isChecked());
}

void TL_Devir::SpeedButton1Click()
{
    if (!OpenDialog1.execute(this, dialogs()))
        return;
    // The engine writes into every file it attaches: a file the operator may
    // only read is read through a private copy, taken first so that a copy
    // that cannot be taken leaves the source as it was.
    yarimKalanGeriYuklemeyiBitir(OpenDialog1.fileName);
    korvat::DatabaseCopy kaynak(OpenDialog1.fileName, korvat::DatabaseCopy::Reader::Source);
    edtKaynakDatabase->setText(OpenDialog1.fileName);
    const auto reddedilirse = bosaltilirsaBaglanamazsa(dm->IBDatabase1, edtKaynakDatabase);
    dm->IBDatabase1.setConnected(false);  // its queries close, its read transaction ends
    okunacakKaynak(std::move(kaynak));
    dm->IBDatabase1.setDatabaseName(m_kaynakKopyasi->attachName());
    kaynagiBagla();
}

TL_Devir::YolGeriAlma TL_Devir::bosaltilirsaBaglanamazsa(korvat::Connection& baglanti, QLineEdit* yol)
{
    // The choice detached the previous file: a refused one leaves none
    // attached, and a path shown for it would read as a database set.
    return YolGeriAlma(std::function<void()>([&baglanti, yol] {
        if (baglanti.connected())
            return;
        // Quietly: it may run while an error leaves the handler, which
        // updates the buttons once the error is shown.
        const QSignalBlocker quiet(yol);
        yol->clear();
    }));
}

bool TL_Devir::kaynagiBagla()
{
    if (!veritabaniniBagla(dm->IBDatabase1))
        return false;
    okunanKaynagiBildir();
    dm->qryStok.open();  // starts the source read transaction
    dm->qryCari.open();
    dm->qryGrubu.open();
    return true;
}

void TL_Devir::SpeedButton2Click()
{
    if (!OpenDialog1.execute(this, dialogs()))
        return;
    edtHedefDatabase->setText(OpenDialog1.fileName);
    const auto reddedilirse = bosaltilirsaBaglanamazsa(dm->IBDatabase2, edtHedefDatabase);
    dm->IBDatabase2.setConnected(false);  // commits what was posted to the previous target
    // What this session carried went into the previous target: the check
    // of the new one reads its options from it.
    m_sessionStock.reset();
    m_sessionAccounts.reset();
    yarimKalanGeriYuklemeyiBitir(edtHedefDatabase->text());
    dm->IBDatabase2.setDatabaseName(edtHedefDatabase->text());
    hedefiBagla();
}

bool TL_Devir::hedefiBagla()
{
    if (!veritabaniniBagla(dm->IBDatabase2))
        return false;
    dm->IBTransaction1.setActive(true);
    dm->Q_Grubu.open();
    dm->Q_Stok.open();
    dm->Q_Cari.open();
    return true;
}

void TL_Devir::okunacakKaynak(korvat::DatabaseCopy kaynak)
{
    m_kaynakKopyasi = std::move(kaynak);
    lblKaynak->hide();
    if (m_kaynakKopyasi->isCopy())
        m_errorDisplay.nameCopyAs(m_kaynakKopyasi->attachName(), m_kaynakKopyasi->originalName());
    else
        m_errorDisplay.nameCopyAs(QString(), QString());
}

void TL_Devir::okunanKaynagiBildir()
{
    if (!m_kaynakKopyasi->isCopy())
        return;
    m_kaynakKopyasi->removeName();  // the engine holds the copy open until the source is detached
    lblKaynak->setText(QStringLiteral("Kaynak dosya salt okunur: bir kopyasından okunuyor (%1)")
                           .arg(QDir::toNativeSeparators(m_kaynakKopyasi->originalName())));
    lblKaynak->show();
}

bool TL_Devir::MesajSet()
{
    // A path counts as set only when it is the database its button attached:
    // a typed path would let the transfer work on another file than it shows.
    const QString kaynak = edtKaynakDatabase->text();
    const QString hedef = edtHedefDatabase->text();
    if (kaynak.isEmpty() || hedef.isEmpty() || !isAttachedAs(dm->IBDatabase1, kaynak, m_kaynakKopyasi) ||
        !isAttachedAs(dm->IBDatabase2, hedef)) {
        dialogs().showSimpleMessage(this, QStringLiteral("Lütfen kaynak ve hedef database yi set ediniz"));
        return false;
    }
    if (kaynak == hedef || isSameFile(kaynak, hedef)) {
        Bildir(QStringLiteral("Kaynak ve hedef farklı olmalıdır!"));
        return false;
    }
    return true;
}

std::optional<CarriedRows> TL_Devir::eksikleriSor(const Aktarim& tur, TransferProgress& progress)
{
    // Read as the check reads them, the target in the press's own
    // transaction (its earlier presses' rows included), every row of it.
    korvat::kontrol::TransactionReader source(dm->IBDatabase1, dm->IBDatabase1.transactionForUsers(),
                                              QStringLiteral("Kaynak"));
    korvat::kontrol::TransactionReader target(dm->IBDatabase2, dm->IBTransaction1, QStringLiteral("Hedef"));
    std::optional<CarriedRows> found = CarriedRows::lookUp(source, target, tur.alan, progress);
    if (!found)
        return std::nullopt;  // stopped: the program ends
    CarriedRows& rows = *found;
    if (rows.alreadyInTarget() == 0)
        return rows;
    const QString& baslik = tur.baslik;
    // Each button says what it does: a plain Yes/No here was read as "don't"
    // where it meant "carry everything again".
    const QLocale locale = QLocale::system();
    const QString yalnizEksikler = QStringLiteral("Yalnız eksikleri aktar");
    const QString hepsi = QStringLiteral("Hepsini yeniden aktar");
    const QString vazgec = QStringLiteral("Vazgeç");
    const int eksik = rows.toCarry() - rows.alreadyInTarget();
    // Groups have no code: they are matched by their name. A row without
    // its code or name is found by its fields: the box says how many.
    const bool gruplar = tur.alan == korvat::kontrol::Area::Groups;
    const QString ayni = gruplar ? QStringLiteral("aynı adıyla") : QStringLiteral("aynı koduyla");
    const QString kodsuz = gruplar ? QStringLiteral("adsız") : QStringLiteral("kodsuz");
    const QString varOlanlar =
        rows.withoutCodeInTarget() == 0
            ? QStringLiteral("Kaynaktaki %1 kaydın %2 tanesi %3 hedefte zaten var.")
                  .arg(locale.toString(rows.toCarry()), locale.toString(rows.alreadyInTarget()), ayni)
            : QStringLiteral("Kaynaktaki %1 kaydın %2 tanesi hedefte zaten var: %3 tanesi %4, "
                             "%5 %6 kayıt aynı bilgileriyle.")
                  .arg(locale.toString(rows.toCarry()), locale.toString(rows.alreadyInTarget()),
                       locale.toString(rows.alreadyInTarget() - rows.withoutCodeInTarget()), ayni,
                       locale.toString(rows.withoutCodeInTarget()), kodsuz);
    const QString soru =
        varOlanlar + QLatin1Char('\n') +
        QStringLiteral("Yalnız eksikleri aktar: %3 kayıt aktarılır.\n"
                       "Hepsini yeniden aktar: %1 kayıt aktarılır; %2 kayıt hedefte iki kez olur.\n"
                       "Vazgeç: hiçbir şey aktarılmaz.")
            .arg(locale.toString(rows.toCarry()), locale.toString(rows.alreadyInTarget()),
                 locale.toString(eksik));
    switch (dialogs().choose(this, {baslik, soru, {yalnizEksikler, hepsi, vazgec}, 0, 2})) {
    case 0: return rows;
    case 1: break;
    default: return std::nullopt;
    }
    // Groups have no opening entries to write twice.
    const QString tekrar =
        QStringLiteral("Hepsi yeniden aktarılırsa hedefte %1 kayıt iki kez olur%2.\n"
                       "Yine de hepsi yeniden aktarılsın mı?")
            .arg(locale.toString(rows.alreadyInTarget()),
                 gruplar ? QString() : QStringLiteral("; açılış hareketleri de iki kez yazılır"));
    if (dialogs().choose(this, {baslik, tekrar, {hepsi, vazgec}, 1, 1}) != 0)
        return std::nullopt;
    rows.carryAll();
    return rows;
}

bool TL_Devir::kopanBaglantilariSor()
{
    // A server lost while the window stood idle is found now, not halfway
    // through the press.
    for (korvat::Connection* database : {&dm->IBDatabase1, &dm->IBDatabase2}) {
        try {
            database->verifyAlive();
        } catch (const korvat::ConnectionLostError&) {
            // Closed by the loss: asked about below.
        }
    }
    const std::pair<korvat::Connection*, QLineEdit*> databases[] = {{&dm->IBDatabase1, edtKaynakDatabase},
                                                                    {&dm->IBDatabase2, edtHedefDatabase}};
    for (const auto& [database, path] : databases) {
        if (database->connected() || !database->connectionLost() || database->databaseName() != path->text())
            continue;
        const bool hedef = database == &dm->IBDatabase2;
        const QString soru =
            QStringLiteral(
                "%1 veritabanıyla bağlantı koptu (sunucu kapanmış ya da ağ kesilmiş olabilir):\n%2\n"
                "Aynı dosyaya yeniden bağlanılsın mı?")
                .arg(hedef ? QStringLiteral("Hedef") : QStringLiteral("Kaynak"),
                     QDir::toNativeSeparators(path->text()));
        if (dialogs().messageBox(this, QString(), soru, DialogButtons::YesNo, DialogIcon::None) !=
            DialogButton::Yes)
            return false;
        if (!(hedef ? hedefiBagla() : kaynagiBagla()))
            return false;
    }
    return true;
}

std::optional<CarrierLock> TL_Devir::kilitAl()
{
    try {
        return CarrierLock(dm->IBDatabase2);
    } catch (const CarrierLock::Busy&) {
        Bildir(CarrierLock::Busy::message());
        return std::nullopt;
    }
}

void TL_Devir::hedefiTazele(std::initializer_list<korvat::EditableDataSet*> hedefler)
{
    dm->qry.forgetPreparation();
    for (korvat::EditableDataSet* hedef : hedefler)
        hedef->catchUpWithTable();
}

void TL_Devir::hedefiYedekle(TransferProgress& progress, const QString& islem)
{
    // A large target takes a while: the window keeps painting meanwhile,
    // and a request to end the program stops the backup, which then leaves
    // nothing; the transfer itself stops before its first row. How much of
    // it is still to come is not known: the bar says what runs.
    progress.beginPhase(QStringLiteral("Hedefin yedeği alınıyor …"), 0);
    const QString written = m_targetBackup.ensure(
        dm->IBDatabase2, dm->backupFolder(), QDateTime::currentDateTime(),
        [&progress] {
            progress.betweenRows();
            return !progress.stopRequested();
        },
        islem);
    if (written.isEmpty())
        return;
    lblYedek->setText(QStringLiteral("Son yedek: %1").arg(QDir::toNativeSeparators(written)));
    lblYedek->show();
    updateGeriYukleButton();
}

void TL_Devir::durumuYaz(const QString& durum)
{
    lblDurum->setText(durum);
    lblDurum->show();
}

void TL_Devir::Bildir(const QString& mesaj, const QString& ayrintilar)
{
    ProgressBar1->showPosition();  // a transfer's bar may be drawn later
    dialogs().detailedBox(this, QString(), mesaj, ayrintilar, DialogButtons::Ok, DialogIcon::None);
}

void TL_Devir::bindDataSources(Tdm& dataModule)
{
    unbindDataSources();
    GridActions actions;
    actions.showError = [this](std::exception_ptr error) { m_errorDisplay.show(error); };
    actions.confirm = [this](const QString& question) {
        return dialogs().messageBox(this, QString(), question, DialogButtons::OkCancel, DialogIcon::None) ==
               DialogButton::Ok;
    };
    const std::pair<QTableView*, const korvat::DataSource*> grids[] = {
        {DBGrid1, &dataModule.Ds_qryGrubu}, {DBGrid2, &dataModule.ds_qryStok},
        {DBGrid5, &dataModule.Ds_qryCari},  {DBGrid3, &dataModule.Ds_Q_Grubu},
        {DBGrid4, &dataModule.Ds_Q_Stok},   {DBGrid6, &dataModule.Ds_Q_Cari},
    };
    for (const auto& [view, source] : grids)
        m_gridBindings.push_back(
            std::make_unique<GridBinding>(view, *source, gridColumns(view->objectName()), actions));
}

void TL_Devir::unbindDataSources()
{
    m_gridBindings.clear();
}

void TL_Devir::updateKontrolButton()
{
    const QString kaynak = edtKaynakDatabase->text();
    const QString hedef = edtHedefDatabase->text();
    btnKontrol->setEnabled(dm && !kaynak.isEmpty() && !hedef.isEmpty() &&
                           isAttachedAs(dm->IBDatabase1, kaynak, m_kaynakKopyasi) &&
                           isAttachedAs(dm->IBDatabase2, hedef));
    updateGeriYukleButton();
}
