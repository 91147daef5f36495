/*
 * Tests how the TL_Devir window behaves when every dialog goes through ScriptedDialogs: the date
 * picker keeps its designed time of day, the balance box governs the positive-stock box, and a
 * throwing click handler becomes an error box. init builds fresh dialogs and a fresh window for
 * each test, and cleanup destroys the window before checking that no call was left unanswered and
 * no queued answer was left unused. FailingWindow adds a button wired through connectHandler, so a
 * thrown LayerError reaches the window's own error handling.
 */
#include "data/values/Errors.h"
#include "tests/ui/ScriptedDialogs.h"
#include "tests/ui/UiTest.h"
#include "ui/u_L_Devir.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

namespace {

// Every date-time compare expects this time of day next to whatever date was set.
const QTime designedTimeOfDay(21, 57, 33, 446);

// A window with one more button whose handler fails like a transfer can.
class FailingWindow : public TL_Devir {
public:
    explicit FailingWindow(DialogService& dialogs) : TL_Devir(dialogs)
    {
        failing = new QPushButton(Panel1);
        failing->setGeometry(700, 82, 75, 25);
        // The handler is connected through connectHandler rather than a plain connect, so the
        // exception it throws is turned into the message box checked below.
        connectHandler(failing, &QPushButton::clicked, this, &FailingWindow::failingClick);
    }
    void failingClick()
    {
        ++clicks;
        // The error box shows this text with a full stop added.
        throw korvat::LayerError(u"Q_Grubu: Dataset not in edit or insert mode"_s);
    }
    int clicks = 0;
    QPushButton* failing = nullptr;
};

}  // namespace

class WindowBehaviourTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_dialogs = std::make_unique<ScriptedDialogs>();
        // The date is read before and after the window is built; the window's own date, whichever
        // day it turned out to be, becomes m_today for the compares.
        const QDate before = QDate::currentDate();
        m_window = std::make_unique<TL_Devir>(*m_dialogs);
        m_today = QDate::currentDate();
        // Start-up may straddle midnight.
        QVERIFY(m_window->transferDate() == before || m_window->transferDate() == m_today);
        m_today = m_window->transferDate();
    }
    void cleanup()
    {
        // The window is destroyed first, so any dialog asked for during its teardown is counted
        // before the checks.
        m_window.reset();
        QCOMPARE(m_dialogs->unansweredCount(), 0);
        QCOMPARE(m_dialogs->pendingAnswers(), 0);
    }

    void formCreateSetsTodayKeepingTheDesignedTimeOfDay()
    {
        QCOMPARE(m_window->transferDateTime(), QDateTime(m_today, designedTimeOfDay));
        QCOMPARE(m_window->transferDate(), m_today);

        // FormCreate sets the date back to today even after another date was chosen.
        m_window->DateTimePicker1->setDate(QDate(2020, 1, 31));
        m_window->FormCreate();
        QCOMPARE(m_window->transferDateTime(), QDateTime(m_today, designedTimeOfDay));
    }

    // The desktop's short format, with two-digit days and months and a
    // four-digit year, so that a date is typed as it is shown.
    void pickerShowsOnlyTheDateInTheShortFormat()
    {
        QDateTimeEdit* picker = m_window->DateTimePicker1;
        const QString format = picker->displayFormat();
        QVERIFY2(format.contains(u"dd"_s) && format.contains(u"MM"_s) && format.contains(u"yyyy"_s),
                 qPrintable(format));
        QVERIFY(!(picker->displayedSections() & QDateTimeEdit::TimeSections_Mask));
        QCOMPARE(picker->text(), picker->locale().toString(m_today, format));
    }

    void pickingADateInTheCalendarKeepsTheTimeOfDay()
    {
        QDateTimeEdit* picker = m_window->DateTimePicker1;
        QCalendarWidget* calendar = picker->calendarWidget();
        QVERIFY(calendar);
        const QDate picked(2024, 12, 31);
        calendar->setSelectedDate(picked);
        // The signal is emitted directly, as a click on the day in the popup would do.
        emit calendar->activated(picked);
        QCOMPARE(m_window->transferDateTime(), QDateTime(picked, designedTimeOfDay));
    }

    void editingTheDateByKeyboardKeepsTheTimeOfDay()
    {
        QDateTimeEdit* picker = m_window->DateTimePicker1;
        showActive();
        picker->setFocus();

        picker->setSelectedSection(QDateTimeEdit::DaySection);
        // Typing 28 into the day section keeps the current month and year; every month has a 28th,
        // so the date is always valid. Key_Down then moves it to the 27th.
        QTest::keyClicks(picker, u"28"_s);
        QTest::keyClick(picker, Qt::Key_Enter);
        const QDate typed(m_today.year(), m_today.month(), 28);
        QCOMPARE(m_window->transferDateTime(), QDateTime(typed, designedTimeOfDay));

        picker->setSelectedSection(QDateTimeEdit::DaySection);
        QTest::keyClick(picker, Qt::Key_Down);
        QCOMPARE(m_window->transferDateTime(), QDateTime(typed.addDays(-1), designedTimeOfDay));
    }

    void stockBalanceCheckEnablesPositiveStockWithoutTouchingItsMark()
    {
        QCheckBox* balance = m_window->chStokBakiye;
        QCheckBox* positive = m_window->ch_PozitifStok;
        showActive();
        QVERIFY(!positive->isEnabled());

        click(balance);
        QVERIFY(positive->isEnabled());
        QVERIFY(!positive->isChecked());
        click(positive);
        QVERIFY(positive->isChecked());

        click(balance);
        QVERIFY(!positive->isEnabled());
        QVERIFY(positive->isChecked());

        // Setting the box from code also enables the positive box, so enabling follows the checked
        // state and not only clicks.
        balance->setChecked(true);
        QVERIFY(positive->isEnabled());
        QVERIFY(positive->isChecked());
    }

    void aFailingHandlerIsShownAndTheWindowGoesOn()
    {
        FailingWindow window(*m_dialogs);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Two Oks are queued, one for each failing click, and cleanup requires both to be used.
        m_dialogs->press(DialogButton::Ok).press(DialogButton::Ok);
        QTest::mouseClick(window.failing, Qt::LeftButton);
        QCOMPARE(m_dialogs->calls().size(), 1);
        const ScriptedDialogs::Call& shown = m_dialogs->lastCall();
        QCOMPARE(shown.kind, ScriptedDialogs::Kind::MessageBox);
        QCOMPARE(shown.caption, QApplication::applicationDisplayName());
        QCOMPARE(shown.text, u"Q_Grubu: Dataset not in edit or insert mode."_s);
        QCOMPARE(shown.icon, DialogIcon::Error);
        QCOMPARE(shown.buttons, DialogButtons::Ok);
        QCOMPARE(shown.parent.data(), &window);

        // After the error box the window stays enabled, and the same handler runs again, bringing
        // clicks to 2.
        QVERIFY(window.isEnabled());
        QTest::mouseClick(window.failing, Qt::LeftButton);
        QCOMPARE(window.clicks, 2);
        QCOMPARE(m_dialogs->calls().size(), 2);
        click(window.chStokBakiye);
        QVERIFY(window.ch_PozitifStok->isEnabled());
    }

private:
    void showActive()
    {
        m_window->show();
        // Making the window active lets key clicks reach the picker that has focus.
        QApplication::setActiveWindow(m_window.get());
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }

    // On the box itself: a check box takes clicks on its box and text only.
    static void click(QCheckBox* box)
    {
        // The x of 6 aims at the indicator, and half the height is its vertical middle.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }

    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<TL_Devir> m_window;
    QDate m_today;
};

UI_TEST(WindowBehaviourTest);

#include "WindowBehaviourTest.moc"
