// The program from start to end, with its dialogs answered by the test.
#include "ui/Startup.h"
#include "tests/fixtures/SharedServer.h"
#include "tests/fixtures/TestWorkspace.h"
#include "tests/ui/ScriptedDialogs.h"
#include "tests/ui/UiTest.h"
#include "ui/u_L_Devir.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

using korvat::test::TestWorkspace;

namespace {

// Counts the main windows shown while it lives.
struct ShowWatcher : QObject {
    // Filters every object's events through the application, so Show events of any window reach
    // this watcher.
    ShowWatcher() { qApp->installEventFilter(this); }
    ~ShowWatcher() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A window shown, hidden and shown again counts twice.
        if (event->type() == QEvent::Show && qobject_cast<TL_Devir*>(watched))
            ++mainWindowsShown;
        // Returning false lets each event go on to its target.
        return false;
    }
    int mainWindowsShown = 0;
};

}  // namespace

class StartupTest : public QObject {
    Q_OBJECT

private:
    // Returns the first visible top-level main window, or nullptr when none is shown.
    TL_Devir* shownWindow()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto window = qobject_cast<TL_Devir*>(widget); window && window->isVisible())
                return window;
        return nullptr;
    }

private slots:
    void aMissingDefaultTargetShowsTheApplicationErrorAndNoWindow()
    {
        TestWorkspace workspace;
        // The default target points at a file the workspace never creates.
        workspace.settings.defaultTarget = workspace.path(u"Korvat/KORVAT.FDB"_s);
        ScriptedDialogs dialogs;
        // Queues the Ok that answers the error box; it is the only dialog expected.
        dialogs.press(DialogButton::Ok);
        ShowWatcher watcher;

        QCOMPARE(runProgram(*qApp, dialogs, workspace.settings), 1);
        QCOMPARE(dialogs.calls().size(), 1);
        const ScriptedDialogs::Call& box = dialogs.lastCall();
        QCOMPARE(box.caption, u"Application Error"_s);
        QCOMPARE(box.icon, DialogIcon::Error);
#ifdef Q_OS_WIN
        // The module name inside the error text is the test executable's file name.
        const QString module = u"window_tests.exe"_s;  // the program file's name
#else
        const QString module = u"window_tests"_s;
#endif
        QVERIFY2(box.text.startsWith(u"Exception MissingFileError in module %1 at "_s.arg(module)),
                 qPrintable(box.text));
        QVERIFY2(box.text.contains(
                     u".\r\n%1 dosyası bulunamadı. Dosyanın yolunu denetleyip yeniden seçin.\r\n"_s.arg(
                         workspace.settings.defaultTarget)),
                 qPrintable(box.text));
        QVERIFY(box.text.endsWith(u".\r\n"_s));
        // The watcher was created before runProgram, so zero means no main window was shown at any
        // point.
        QCOMPARE(watcher.mainWindowsShown, 0);
        // The data module is gone after the failed start.
        QVERIFY(dm == nullptr);
    }

    // What a restore of the previous release left when killed between its
    // two renames: the old file aside, the restored one beside it, no target.
    void aRestoreLeftBetweenItsRenamesIsUndoneBeforeTheTargetIsAttached()
    {
        TestWorkspace workspace;
        // The target gets one group, so its later return can be checked by counting rows.
        korvat::test::addGroup(workspace.createTarget(), 1);
        const QString target = workspace.settings.defaultTarget;
        // Moving the target aside leaves no file at its path, so createTarget can build a fresh
        // one there.
        QVERIFY(QFile::rename(target, target + u".geri-yukleme-oncesi"_s));
        workspace.createTarget().detach();
        // Moving the fresh file to the restored name leaves the default target path empty.
        QVERIFY(QFile::rename(target, target + u".geri-yukleme"_s));
        ScriptedDialogs dialogs;
        dialogs.press(DialogButton::Ok);
        // The close is queued for when the event loop runs; by then the main window is shown.
        QTimer::singleShot(0, [&] { shownWindow()->close(); });

        QCOMPARE(runProgram(*qApp, dialogs, workspace.settings), 0);
        QCOMPARE(dialogs.calls().size(), 1);
        QCOMPARE(dialogs.lastCall().caption, u"Geri yükle"_s);
        QCOMPARE(dialogs.lastCall().text,
                 u"Yarıda kalmış bir geri yükleme bulundu ve geri alındı: hedef veritabanı (%1) geri "
                 "yüklemeden önceki haliyle duruyor."_s.arg(QDir::toNativeSeparators(target)));
        // One committed group shows that the original target, with its group, was moved back into
        // place.
        QCOMPARE(workspace.committedCount(u"T_GRUBU"_s), 1);
        QVERIFY(!QFile::exists(target + u".geri-yukleme"_s));
        QVERIFY(!QFile::exists(target + u".geri-yukleme-oncesi"_s));
    }

    void aMissingClientLibraryIsReportedAsTheServerTypeSetting()
    {
        // Default settings, except a client library name that cannot be loaded.
        TdmSettings settings;
        settings.clientLibraryFileName = u"libfbclient.so.99"_s;
        ScriptedDialogs dialogs;
        dialogs.press(DialogButton::Ok);
        QCOMPARE(runProgram(*qApp, dialogs, settings), 1);
        QVERIFY(dialogs.lastCall().text.contains(
            u"\r\nError reading IBDatabase1.ServerType: InterBase library libfbclient.so.99 not found in "
            "the path. Please install InterBase to use this functionality.\r\n"_s));
    }

    void theWindowRunsUntilClosedAndTheEndCommits()
    {
        TestWorkspace workspace;
        workspace.createTarget().detach();
        ScriptedDialogs dialogs;
        ShowWatcher watcher;
        bool sawWindow = false;
        QTimer closer;
        closer.setSingleShot(true);
        // Runs once inside the program's event loop. It checks that the window, data module and
        // open transaction exist, leaves one pending group, then closes the window.
        connect(&closer, &QTimer::timeout, [&] {
            TL_Devir* window = shownWindow();
            sawWindow = window != nullptr && dm != nullptr && dm->IBTransaction1.inTransaction();
            if (dm)
                korvat::test::insertPendingGroup(*dm, 1);
            if (window)
                window->close();
        });
        closer.start(0);
        QCOMPARE(runProgram(*qApp, dialogs, workspace.settings), 0);
        QVERIFY(sawWindow);
        QCOMPARE(watcher.mainWindowsShown, 1);
        QVERIFY(dm == nullptr);
        // The group left pending in the window was committed when the program ended.
        QCOMPARE(workspace.committedCount(u"T_GRUBU"_s), 1);
    }

    void aFinalCommitThatFailsIsShownAndEndsWithExitCodeOne()
    {
        korvat::test::LoopbackServer& server = korvat::test::loopbackServer();
        TdmSettings settings;
        settings.defaultTarget = server.createDatabase(u"end-commit.fdb"_s);
        ScriptedDialogs dialogs;
        // The kill before the close makes the commit at the program's end fail.
        dialogs.press(DialogButton::Ok);  // the error box of the failed commit
        QTimer::singleShot(0, [&] {
            korvat::test::insertPendingGroup(*dm, 1);
            server.kill();
            shownWindow()->close();
        });
        QCOMPARE(runProgram(*qApp, dialogs, settings), 1);
        QCOMPARE(dialogs.lastCall().icon, DialogIcon::Error);
        // Zero shows the error box took the queued Ok rather than arriving unscripted.
        QCOMPARE(dialogs.unansweredCount(), 0);
    }
};

UI_TEST(StartupTest);
#include "StartupTest.moc"
