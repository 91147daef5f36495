/*
 * Implements a DialogService whose dialogs are answered from a queue the test fills beforehand.
 * Each builder method (press, chooseFile, act, pressEnter and the rest) appends one Answer to
 * m_answers and returns the object, so calls chain. Each dialog method builds a Call describing
 * what was asked and hands it to answer(). answer() pops the front Answer whether or not it fits,
 * records the call in m_calls, and fails the running test on a misfit. A missing or unfitting
 * answer makes the dialog give the outcome that goes least far: the refusing button, the escape
 * button, no file, no login or no action.
 */
#include "tests/ui/ScriptedDialogs.h"
#include "ui/LoginDialog.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Tells whether a box with these buttons offers the given button. YesNoCancel counts every button
// except Ok as offered. A value outside the switch gives false.
bool offers(DialogButtons buttons, DialogButton button)
{
    switch (buttons) {
    case DialogButtons::Ok: return button == DialogButton::Ok;
    case DialogButtons::YesNo: return button == DialogButton::Yes || button == DialogButton::No;
    case DialogButtons::OkCancel: return button == DialogButton::Ok || button == DialogButton::Cancel;
    case DialogButtons::YesNoCancel: return button != DialogButton::Ok;
    }
    return false;
}

// The answer that lets an action go on least far.
DialogButton negativeAnswer(DialogButtons buttons)
{
    // An Ok-only box has no refusing button, so the break falls through to the final return of Ok;
    // so does any value outside the switch.
    switch (buttons) {
    case DialogButtons::YesNo: return DialogButton::No;
    case DialogButtons::OkCancel:
    case DialogButtons::YesNoCancel: return DialogButton::Cancel;
    case DialogButtons::Ok: break;
    }
    return DialogButton::Ok;
}

// Sets only the fields shared by all kinds; callers fill the kind-specific fields afterwards.
// answered stays false until answer() decides.
ScriptedDialogs::Call newCall(ScriptedDialogs::Kind kind, QWidget* parent, const QString& caption,
                              const QString& text)
{
    ScriptedDialogs::Call call;
    call.kind = kind;
    call.parent = parent;
    call.caption = caption;
    call.text = text;
    return call;
}

}  // namespace

// Gives the words used in answer()'s failure message; a value outside the enum reads as "dialog".
const char* kindName(ScriptedDialogs::Kind kind)
{
    switch (kind) {
    case ScriptedDialogs::Kind::MessageBox: return "message box";
    case ScriptedDialogs::Kind::SimpleMessage: return "simple message";
    case ScriptedDialogs::Kind::OpenFile: return "file-open dialog";
    case ScriptedDialogs::Kind::SaveFile: return "file-save dialog";
    case ScriptedDialogs::Kind::Dialog: return "window dialog";
    case ScriptedDialogs::Kind::Choice: return "box of named buttons";
    case ScriptedDialogs::Kind::Login: return "login dialog";
    }
    return "dialog";
}

// The button fits only a call whose buttons offer it. A simple message keeps Call.buttons at Ok,
// so only press(Ok) fits it.
ScriptedDialogs& ScriptedDialogs::press(DialogButton button)
{
    m_answers.push_back({Answer::Kind::Button, button, QString(), {}, {}});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::chooseFile(const QString& path)
{
    // The Ok button is carried but never read by the file dialogs; path holds the chosen file.
    m_answers.push_back({Answer::Kind::File, DialogButton::Ok, path, {}, {}});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::cancelFile()
{
    // Fits a file dialog just as chooseFile does, but openFile and saveFile then return nullopt
    // because they look for Kind::File.
    m_answers.push_back({Answer::Kind::CancelledFile, DialogButton::Cancel, QString(), {}, {}});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::act(std::function<void(QDialog&)> action)
{
    // The action is moved into the queue; runDialog calls it on the dialog instead of running the
    // dialog's loop.
    m_answers.push_back({Answer::Kind::Action, DialogButton::Ok, QString(), std::move(action), {}});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::pressEnter()
{
    m_answers.push_back({Answer::Kind::Enter, DialogButton::Ok, QString(), {}, {}});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::pressEscape()
{
    m_answers.push_back({Answer::Kind::Escape, DialogButton::Cancel, QString(), {}, {}});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::pressButton(const QString& label)
{
    // The label is kept in path and must equal one entry of the box's button list exactly, or the
    // answer does not fit.
    m_answers.push_back({Answer::Kind::Named, DialogButton::Ok, label, {}, {}});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::enterLogin(const QString& user, const QString& password)
{
    // The user name travels in path and the password in its own field.
    m_answers.push_back({Answer::Kind::Login, DialogButton::Ok, user, {}, password});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::cancelLogin()
{
    m_answers.push_back({Answer::Kind::CancelledLogin, DialogButton::Cancel, QString(), {}, {}});
    return *this;
}

const ScriptedDialogs::Call& ScriptedDialogs::lastCall() const
{
    // When no dialog was shown, this returns a placeholder whose text says so, built once and
    // shared. A test comparing fields then fails with readable text instead of reading an empty
    // list.
    static const Call none = newCall(Kind::MessageBox, nullptr, QString(), u"<no dialog was shown>"_s);
    return m_calls.isEmpty() ? none : m_calls.constLast();
}

int ScriptedDialogs::unansweredCount() const
{
    // Counts the recorded calls whose answer did not fit. Each of them has already failed the test
    // inside answer().
    return int(
        std::count_if(m_calls.cbegin(), m_calls.cend(), [](const Call& call) { return !call.answered; }));
}

bool ScriptedDialogs::answer(Call& call, Answer& next)
{
    // next arrives default-built with Kind::None. With an empty queue it stays None, fits no
    // dialog kind, and yields the "no answer queued" message.
    if (!m_answers.empty()) {
        next = m_answers.front();
        m_answers.pop_front();
    }
    // File dialogs take a chosen or cancelled file, window dialogs take an action, and login takes
    // a login or its cancel. A choice box takes Enter, Escape or a label in its buttons. Message
    // boxes and simple messages need a button the box offers: press(Yes) against an OkCancel box
    // fails offers() and does not fit.
    const bool fits = call.kind == Kind::OpenFile || call.kind == Kind::SaveFile
                          ? next.kind == Answer::Kind::File || next.kind == Answer::Kind::CancelledFile
                      : call.kind == Kind::Dialog ? next.kind == Answer::Kind::Action
                      : call.kind == Kind::Login
                          ? next.kind == Answer::Kind::Login || next.kind == Answer::Kind::CancelledLogin
                      : call.kind == Kind::Choice
                          ? next.kind == Answer::Kind::Enter || next.kind == Answer::Kind::Escape ||
                                (next.kind == Answer::Kind::Named && call.choice.buttons.contains(next.path))
                          : next.kind == Answer::Kind::Button && offers(call.buttons, next.button);
    // Every call is recorded, fitting or not, so calls() lists each dialog the code under test
    // opened.
    call.answered = fits;
    m_calls.append(call);
    if (!fits) {
        const QByteArray message =
            u"Unscripted %1 \"%2\": \"%3\" (%4)"_s
                .arg(QString::fromLatin1(kindName(call.kind)), call.caption, call.text,
                     next.kind == Answer::Kind::None ? u"no answer queued"_s
                                                     : u"the queued answer does not fit"_s)
                .toUtf8();
        // QFAIL would only leave this function; qFail marks the running test failed.
        QTest::qFail(message.constData(), __FILE__, __LINE__);
    }
    // Callers read next only when this is true.
    return fits;
}

DialogButton ScriptedDialogs::messageBox(QWidget* parent, const QString& caption, const QString& text,
                                         DialogButtons buttons, DialogIcon icon)
{
    // Delegates with empty details, so plain and detailed boxes both record Kind::MessageBox.
    return detailedBox(parent, caption, text, QString(), buttons, icon);
}

DialogButton ScriptedDialogs::detailedBox(QWidget* parent, const QString& caption, const QString& text,
                                          const QString& details, DialogButtons buttons, DialogIcon icon)
{
    Call call = newCall(Kind::MessageBox, parent, caption, text);
    call.details = details;
    call.buttons = buttons;
    call.icon = icon;
    Answer next;
    // Without a fitting answer this returns the refusing button, e.g. No for YesNo or Cancel for
    // OkCancel.
    return answer(call, next) ? next.button : negativeAnswer(buttons);
}

int ScriptedDialogs::choose(QWidget* parent, const ChoiceBox& box)
{
    Call call = newCall(Kind::Choice, parent, box.caption, box.text);
    call.choice = box;
    Answer next;
    if (!answer(call, next))
        return box.escapeButton;
    switch (next.kind) {
    case Answer::Kind::Enter: return box.defaultButton;
    // answer() has already checked that the label is in the list, so indexOf finds it; with
    // duplicate labels the first index wins.
    case Answer::Kind::Named: return int(box.buttons.indexOf(next.path));
    default: return box.escapeButton;
    }
}

void ScriptedDialogs::showSimpleMessage(QWidget* parent, const QString& text)
{
    // The caption is the application's display name, matching what a simple message shows.
    Call call = newCall(Kind::SimpleMessage, parent, QApplication::applicationDisplayName(), text);
    Answer next;
    // The result is ignored because a misfit has already failed the test and there is nothing to
    // return.
    answer(call, next);
}

std::optional<QString> ScriptedDialogs::openFile(QWidget* parent, const QString& lastFileName,
                                                 const OpenDialogSettings& settings)
{
    // The file name offered is recorded as the call's text.
    Call call = newCall(Kind::OpenFile, parent, QString(), lastFileName);
    call.settings = settings;
    Answer next;
    if (answer(call, next) && next.kind == Answer::Kind::File)
        return next.path;
    return std::nullopt;
}

std::optional<QString> ScriptedDialogs::saveFile(QWidget* parent, const QString& title,
                                                 const QString& suggestedPath, const QString&)
{
    // The filter argument is neither recorded nor checked.
    Call call = newCall(Kind::SaveFile, parent, title, suggestedPath);
    Answer next;
    if (answer(call, next) && next.kind == Answer::Kind::File)
        return next.path;
    return std::nullopt;
}

void ScriptedDialogs::runDialog(QDialog& dialog)
{
    Call call = newCall(Kind::Dialog, dialog.parentWidget(), dialog.windowTitle(), QString());
    Answer next;
    // The dialog is never executed; the action drives its widgets directly. The dialogs it opens
    // in turn draw later answers from the queue.
    if (answer(call, next))
        next.action(dialog);
}

std::optional<korvat::DatabaseLogin> ScriptedDialogs::askLogin(QWidget* parent, const LoginBox& box)
{
    // The dialog the platform would show, filled in instead of run.
    LoginDialog dialog(parent, box);
    // The real dialog is built from box, so the recorded title, offered user and password echo
    // mode are what the operator would see.
    Call call = newCall(Kind::Login, parent, dialog.windowTitle(), box.text);
    call.offeredUser = dialog.userEdit->text();
    call.passwordHidden = dialog.passwordEdit->echoMode() == QLineEdit::Password;
    Answer next;
    if (!answer(call, next) || next.kind != Answer::Kind::Login)
        return std::nullopt;
    // The answer is typed into the real edits, so login() builds the result by the dialog's own
    // rules.
    dialog.userEdit->setText(next.path);
    dialog.passwordEdit->setText(next.password);
    return dialog.login();
}
