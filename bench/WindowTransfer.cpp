/*
 * Drives the program's own transfer window as a benchmark. open() builds the window over a new
 * data module, shows it, and chooses the source and target by pressing the window's buttons after
 * telling the answering dialogs which file to give. run() then presses the stock and account
 * transfer buttons and times each one. After each stage the dialog texts are compared with what
 * that stage should have shown, and anything else throws. Parts keeps the dialogs, window and data
 * module together so they are torn down in a fixed order. open() must come before run().
 */
#include "bench/WindowTransfer.h"

#include "bench/AnsweringDialogs.h"
#include "data/domain/u_dm.h"
#include "tools/builder/TestDatabase.h"
#include "ui/u_L_Devir.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QWindow>

#include <stdexcept>

namespace bench {

// Kept behind a pointer so the header needs none of these types; open() fills it one member at a
// time.
struct WindowTransfer::Parts {
    ~Parts()
    {
        // Both members are checked because open() can throw between creating the window and
        // creating the module; the window is unbound before the module it reads from is destroyed.
        if (window && dataModule)
            window->unbindDataSources();
        dataModule.reset();
        dm = nullptr;
        // After these resets the members are destroyed in reverse order, so the dialogs, which the
        // window was built on, outlive it.
        window.reset();
    }

    AnsweringDialogs dialogs;
    std::unique_ptr<TL_Devir> window;
    std::unique_ptr<Tdm> dataModule;
};

namespace {

// Every dialog so far must have been one that the run expected.
void expectOnly(const AnsweringDialogs& dialogs, const QStringList& expected)
{
    QStringList shown = dialogs.texts();
    // Confirmation prompts are dropped, however often they appeared. The comparison is
    // order-sensitive, so {"A","B"} does not match {"B","A"}.
    shown.removeAll(QStringLiteral("Devam edilsin mi?"));
    if (shown != expected)
        throw std::runtime_error("unexpected dialogs: " + shown.join(QStringLiteral(" | ")).toStdString());
}

// Shows the window and waits until the platform has exposed it.
bool showAndExpose(QWidget& window)
{
    window.show();
    QElapsedTimer waited;
    waited.start();
    // Polls for at most 5000 ms, handling events in slices of up to 50 ms.
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Re-checked here so that a timeout returns false.
    return window.windowHandle() && window.windowHandle()->isExposed();
}

}  // namespace

WindowTransfer::WindowTransfer(const QString& source, const QString& target, const QString& workFolder)
    : m_source(source), m_target(target), m_workFolder(workFolder)
{
}

WindowTransfer::~WindowTransfer() = default;

void WindowTransfer::open()
{
    // A second open() replaces the old parts, which runs the teardown above.
    m_parts = std::make_unique<Parts>();
    TdmSettings settings;
    settings.defaultTarget = m_workFolder + QStringLiteral("/KORVAT.FDB");
    settings.regionalSettings = korvat::RegionalSettings(QLatin1Char(','));
    settings.backupFolder = m_workFolder + QStringLiteral("/Yedek");
    // The module's default target file is created and detached in the work folder before the
    // module is built with these settings.
    korvat::test::TestDatabase::create(settings.defaultTarget).detach();

    m_parts->window = std::make_unique<TL_Devir>(m_parts->dialogs);
    m_parts->dataModule = std::make_unique<Tdm>(settings);
    dm = m_parts->dataModule.get();
    TL_Devir& window = *m_parts->window;
    window.bindDataSources(*dm);
    // Shown, so that the grids and the bar really follow the rows.
    if (!showAndExpose(window))
        throw std::runtime_error("the window was never shown");

    // Each answer is set before its button is pressed, because the button's file dialog is
    // answered with whatever was set last.
    m_parts->dialogs.chooseFile(m_source);
    window.SpeedButton1->click();
    m_parts->dialogs.chooseFile(m_target);
    window.SpeedButton2->click();
    expectOnly(m_parts->dialogs, {});

    window.chStokBakiye->setChecked(true);
    window.ch_PozitifStok->setChecked(false);
}

WindowTiming WindowTransfer::run()
{
    TL_Devir& window = *m_parts->window;
    AnsweringDialogs& dialogs = m_parts->dialogs;
    WindowTiming timing;
    QElapsedTimer clock;

    clock.start();
    window.Button2->click();
    // Nanoseconds are turned into seconds: 1 500 000 000 ns gives 1.5.
    timing.stockSeconds = double(clock.nsecsElapsed()) / 1e9;

    clock.restart();
    window.Button3->click();
    timing.accountSeconds = double(clock.nsecsElapsed()) / 1e9;

    // Both transfers must end with exactly these two messages, in this order.
    expectOnly(dialogs, {QStringLiteral("Stoklar aktarıldı"), QStringLiteral("Cariler aktarıldı")});
    return timing;
}

QStringList WindowTransfer::carryAll()
{
    TL_Devir& window = *m_parts->window;
    window.Button1->click();
    window.Button2->click();
    window.Button3->click();
    return m_parts->dialogs.texts();
}

}  // namespace bench
