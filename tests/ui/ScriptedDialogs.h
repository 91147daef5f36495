#pragma once

#include "ui/DialogService.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <deque>
#include <functional>

// Dialogs answered from a script: each dialog shown takes the next queued
// answer and is recorded. A dialog shown without a fitting answer fails the
// running test and gets the answer that stops the action, so no test waits
// on a modal loop.
class ScriptedDialogs : public DialogService {
public:
    enum class Kind {
        MessageBox,
        SimpleMessage,
        OpenFile,
        SaveFile,
        Dialog,
        Choice,
        Login
    };

    struct Call {
        Kind kind = Kind::MessageBox;
        QPointer<QWidget> parent;
        QString caption;  // the application title for a simple message
        QString text;     // the file name offered for a file-open dialog
        QString details;  // beneath a message box's text
        DialogButtons buttons = DialogButtons::Ok;
        DialogIcon icon = DialogIcon::None;
        OpenDialogSettings settings;
        ChoiceBox choice;  // a box of named buttons as it was asked
        // A login dialog: the user name it offered, and whether its password
        // field hides what is typed, as the dialog the platform shows was built.
        QString offeredUser;
        bool passwordHidden = false;
        bool answered = false;
    };

    // Queue the answer to the next dialog: a button of a message box or of
    // the simple message dialog, a file chosen, or a cancelled file-open dialog.
    ScriptedDialogs& press(DialogButton button);
    ScriptedDialogs& chooseFile(const QString& path);
    ScriptedDialogs& cancelFile();
    // For one of the window's own dialogs: what the operator does in it
    // (the dialogs it opens in turn take the answers queued after this one).
    ScriptedDialogs& act(std::function<void(QDialog&)> action);
    // For a box of named buttons: Enter (its default), Escape, or a button by its text.
    ScriptedDialogs& pressEnter();
    ScriptedDialogs& pressEscape();
    ScriptedDialogs& pressButton(const QString& label);
    // For a login dialog: a user name and password typed and "Tamam", or "Vazgeç".
    ScriptedDialogs& enterLogin(const QString& user, const QString& password);
    ScriptedDialogs& cancelLogin();

    const QList<Call>& calls() const { return m_calls; }
    const Call& lastCall() const;
    qsizetype pendingAnswers() const { return qsizetype(m_answers.size()); }
    int unansweredCount() const;

    DialogButton messageBox(QWidget* parent, const QString& caption, const QString& text,
                            DialogButtons buttons, DialogIcon icon) override;
    DialogButton detailedBox(QWidget* parent, const QString& caption, const QString& text,
                             const QString& details, DialogButtons buttons, DialogIcon icon) override;
    int choose(QWidget* parent, const ChoiceBox& box) override;
    void showSimpleMessage(QWidget* parent, const QString& text) override;
    std::optional<QString> openFile(QWidget* parent, const QString& lastFileName,
                                    const OpenDialogSettings& settings) override;
    std::optional<QString> saveFile(QWidget* parent, const QString& title, const QString& suggestedPath,
                                    const QString& filter) override;
    void runDialog(QDialog& dialog) override;
    std::optional<korvat::DatabaseLogin> askLogin(QWidget* parent, const LoginBox& box) override;

private:
    struct Answer {
        enum class Kind {
            None,
            Button,
            File,
            CancelledFile,
            Action,
            Enter,
            Escape,
            Named,
            Login,
            CancelledLogin
        } kind = Kind::None;
        DialogButton button = DialogButton::Ok;
        QString path;  // also a login's user name
        std::function<void(QDialog&)> action;
        QString password;
    };

    // Takes the next queued answer into next and records the call; a missing
    // or unfitting answer fails the running test and gives false.
    bool answer(Call& call, Answer& next);

    std::deque<Answer> m_answers;
    QList<Call> m_calls;
};

const char* kindName(ScriptedDialogs::Kind kind);
