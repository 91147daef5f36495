/*
 * Checks ErrorDisplay, which runs a piece of code, catches what it throws, shows an error box
 * through a DialogService, and returns whether the code finished. A new ScriptedDialogs for each
 * test supplies the Ok press for the box and records the call, so each case reads the shown text,
 * caption, icon, buttons and owner from it. Cleanup fails any test that left a queued answer
 * unused. BrokenDialogs is a service whose message and choice boxes throw, for the case where the
 * box itself cannot be shown.
 */
#include "ui/ErrorDisplay.h"
#include "data/values/Errors.h"
#include "tests/ui/ScriptedDialogs.h"
#include "tests/ui/UiTest.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <stdexcept>

namespace {

// Dialogs that cannot show anything at all.
class BrokenDialogs : public DialogService {
public:
    // Both box kinds throw, while the simple message, file, dialog and login calls do nothing or
    // return no result.
    DialogButton messageBox(QWidget*, const QString&, const QString&, DialogButtons, DialogIcon) override
    {
        throw std::runtime_error("no display");
    }
    int choose(QWidget*, const ChoiceBox&) override { throw std::runtime_error("no display"); }
    void showSimpleMessage(QWidget*, const QString&) override { }
    std::optional<QString> openFile(QWidget*, const QString&, const OpenDialogSettings&) override
    {
        return std::nullopt;
    }
    std::optional<QString> saveFile(QWidget*, const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    void runDialog(QDialog&) override { }
    std::optional<korvat::DatabaseLogin> askLogin(QWidget*, const LoginBox&) override { return std::nullopt; }
};

}  // namespace

class ErrorDisplayTest : public QObject {
    Q_OBJECT

private slots:
    // A new script for each test, so queued answers and recorded calls never carry over between
    // tests.
    void init() { m_dialogs = std::make_unique<ScriptedDialogs>(); }
    // Every answer a test queued must have been used by the time it ends.
    void cleanup() { QCOMPARE(m_dialogs->pendingAnswers(), 0); }

    // A period is added after a final letter or digit, but not after a closing parenthesis or an
    // existing period; an empty message stays empty.
    void raisedErrorIsShownWithItsMessage_data()
    {
        QTest::addColumn<QString>("raised");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ends in a letter")
            << u"qryStok: Field 'ENVANTER' not found"_s << u"qryStok: Field 'ENVANTER' not found."_s;
        QTest::newRow("ends in a digit") << u"code 335544344"_s << u"code 335544344."_s;
        QTest::newRow("ends in a parenthesis")
            << u"attach failed (database file)"_s << u"attach failed (database file)"_s;
        QTest::newRow("ends in a period") << u"Done."_s << u"Done."_s;
        QTest::newRow("empty") << QString() << QString();
    }
    void raisedErrorIsShownWithItsMessage()
    {
        QFETCH(QString, raised);
        QFETCH(QString, shown);
        QWidget owner;
        ErrorDisplay display(*m_dialogs, &owner);
        m_dialogs->press(DialogButton::Ok);

        // run returns false when the code threw; here the lambda throws a LayerError carrying the
        // row's text.
        QVERIFY(!display.run([&] { throw korvat::LayerError(raised); }));
        QCOMPARE(m_dialogs->calls().size(), 1);
        const ScriptedDialogs::Call& box = m_dialogs->lastCall();
        QCOMPARE(box.kind, ScriptedDialogs::Kind::MessageBox);
        QCOMPARE(box.text, shown);
        // The box has the application display name as caption, the Error icon and only an OK
        // button, and is owned by the widget given to ErrorDisplay.
        QCOMPARE(box.caption, QApplication::applicationDisplayName());
        QCOMPARE(box.icon, DialogIcon::Error);
        QCOMPARE(box.buttons, DialogButtons::Ok);
        QCOMPARE(box.parent.data(), &owner);
    }

    void innermostNonEmptyMessageIsShown()
    {
        ErrorDisplay display(*m_dialogs, nullptr);
        m_dialogs->press(DialogButton::Ok);
        // A ServerError is nested inside a LayerError; the inner, non-empty message is shown
        // instead of "outer".
        display.run([] {
            try {
                throw korvat::ServerError(u"I/O error during \"open\""_s, -902, 335544344);
            } catch (...) {
                std::throw_with_nested(korvat::LayerError(u"outer"_s));
            }
        });
        QCOMPARE(m_dialogs->lastCall().text, u"I/O error during \"open\""_s);
    }

    void anythingThrownIsCaught()
    {
        ErrorDisplay display(*m_dialogs, nullptr);
        // Two presses are queued, one for each box raised below.
        m_dialogs->press(DialogButton::Ok).press(DialogButton::Ok);
        // A thrown int carries no message, so the generic text is shown; a std::exception's what()
        // gets the same final period.
        QVERIFY(!display.run([] { throw 42; }));
        QCOMPARE(m_dialogs->lastCall().text, u"Unknown error."_s);
        QVERIFY(!display.run([] { throw std::out_of_range("index 7"); }));
        QCOMPARE(m_dialogs->lastCall().text, u"index 7."_s);
    }

    void handlerThatSucceedsShowsNothing()
    {
        ErrorDisplay display(*m_dialogs, nullptr);
        bool ran = false;
        // When nothing is thrown, run returns true, the code has run and no dialog was asked for.
        QVERIFY(display.run([&] { ran = true; }));
        QVERIFY(ran);
        QVERIFY(m_dialogs->calls().isEmpty());
    }

    void mouseCaptureIsReleasedBeforeTheBox()
    {
        QWidget grabbing;
        grabbing.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grabbing));
        // While a widget grabs the mouse, every mouse event goes to it; the test checks that the
        // grab is gone once the error box has been handled.
        grabbing.grabMouse();
        QCOMPARE(QWidget::mouseGrabber(), &grabbing);

        ErrorDisplay display(*m_dialogs, &grabbing);
        m_dialogs->press(DialogButton::Ok);
        display.run([] { throw korvat::LayerError(u"x"_s); });
        QVERIFY(!QWidget::mouseGrabber());
    }

    void failureToShowTheBoxDoesNotEscape()
    {
        BrokenDialogs broken;
        ErrorDisplay display(broken, nullptr);
        // The failure to show the box is logged as a critical message with the thrown text, and
        // ignoreMessage expects exactly this line. run still returns false and does not let the
        // exception escape.
        QTest::ignoreMessage(QtCriticalMsg, "The error could not be shown: no display");
        QVERIFY(!display.run([] { throw korvat::LayerError(u"x"_s); }));
    }

private:
    std::unique_ptr<ScriptedDialogs> m_dialogs;
};

UI_TEST(ErrorDisplayTest);

#include "ErrorDisplayTest.moc"
