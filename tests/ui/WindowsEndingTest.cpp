// Windows' requests to end the program (the console's control events, the
// session's end) arrive as the same signal numbers SIGTERM and SIGINT bring
// on Linux, where the real program's ending is tested with signals.
#include "tests/ui/UiTest.h"
#include "ui/TerminationSignals.h"

#include <QAbstractEventDispatcher>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <windows.h>

class WindowsEndingTest : public QObject {
    Q_OBJECT

private:
    static bool deliver(UINT message, WPARAM wParam, qintptr& result)
    {
        MSG msg{};
        msg.message = message;
        msg.wParam = wParam;
        msg.lParam = ENDSESSION_CLOSEAPP;
        return QAbstractEventDispatcher::instance()->filterNativeEvent("windows_generic_MSG", &msg, &result);
    }

private slots:
    void initTestCase() { TerminationSignals::install(); }

    void ctrlCOnTheConsoleEndsAsSigint()
    {
        TerminationSignals requests;
        QSignalSpy received(&requests, &TerminationSignals::received);
        // A console of this process's own, so that the event reaches no other.
        ::FreeConsole();
        QVERIFY(::AllocConsole());
        const auto restore = qScopeGuard([] {
            ::FreeConsole();
            ::AttachConsole(ATTACH_PARENT_PROCESS);
        });
        QVERIFY(::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
        QVERIFY(received.wait(5000));
        QCOMPARE(received.first().first().toInt(), SIGINT);
    }

    void theSessionsEndIsGrantedAndEndsTheProgramOnce()
    {
        TerminationSignals requests;
        QSignalSpy received(&requests, &TerminationSignals::received);
        qintptr result = 0;
        QVERIFY(deliver(WM_QUERYENDSESSION, 0, result));
        QCOMPARE(result, qintptr(TRUE));
        QVERIFY(deliver(WM_ENDSESSION, TRUE, result));
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.first().first().toInt(), SIGTERM);
    }
};

UI_TEST(WindowsEndingTest);
#include "WindowsEndingTest.moc"
