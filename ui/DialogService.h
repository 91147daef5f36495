#pragma once

#include "data/domain/ConnectionSettings.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QDialog;
class QFileDialog;
class QMessageBox;
class QWidget;

// The buttons a message box offers and the one the operator pressed.
enum class DialogButtons {
    Ok,
    YesNo,
    OkCancel,
    YesNoCancel
};
enum class DialogButton {
    Ok,
    Cancel,
    Yes,
    No
};
enum class DialogIcon {
    None,
    Error
};

// How a file-open dialog is set up. The defaults are those of the window's
// one dialog: every file listed, the system's own title, the chosen name
// taken as it is (existing or not) and a frame the operator may resize.
// It always asks for one file and offers no read-only check box.
struct OpenDialogSettings {
    QString filter;
    QString title;
    bool checkExistence = false;
    bool resizable = true;

    friend bool operator==(const OpenDialogSettings&, const OpenDialogSettings&) = default;
};

// A message box whose buttons say what each of them does. Enter presses
// the default button, Escape (or closing the box) the escape button.
struct ChoiceBox {
    QString caption;
    QString text;
    QStringList buttons;
    int defaultButton = 0;
    int escapeButton = 0;
    // Shown on request under the box's "Ayrıntılar" (the toolkit's detailed text).
    QString details{};
};

// A dialog asking for a database's user name and password: its caption, its
// text, and the user name it offers.
struct LoginBox {
    QString caption;
    QString text;
    QString user;
};

// Every dialog the window shows goes through here, so that tests can answer
// them from a script instead of a modal loop.
class DialogService {
public:
    virtual ~DialogService() = default;

    // An application message box: modal, owned by the active window.
    virtual DialogButton messageBox(QWidget* parent, const QString& caption, const QString& text,
                                    DialogButtons buttons, DialogIcon icon) = 0;
    // The same box with details beneath its text (the toolkit's informative
    // text); a service without a place for them shows them under the text.
    virtual DialogButton detailedBox(QWidget* parent, const QString& caption, const QString& text,
                                     const QString& details, DialogButtons buttons, DialogIcon icon);

    // A box of named buttons; the index of the button pressed.
    virtual int choose(QWidget* parent, const ChoiceBox& box) = 0;

    // The toolkit's simple message dialog, captioned with the application title.
    virtual void showSimpleMessage(QWidget* parent, const QString& text) = 0;

    // A file-open dialog offering lastFileName; the chosen path, or nothing when cancelled.
    virtual std::optional<QString> openFile(QWidget* parent, const QString& lastFileName,
                                            const OpenDialogSettings& settings) = 0;

    // A file-save dialog offering `suggestedPath`, with the filter's files
    // listed; the chosen path, or nothing when cancelled.
    virtual std::optional<QString> saveFile(QWidget* parent, const QString& title,
                                            const QString& suggestedPath, const QString& filter) = 0;

    // Runs one of the window's own dialogs modally until it is closed.
    virtual void runDialog(QDialog& dialog) = 0;

    // Asks for a user name and a password; what was typed, or nothing when cancelled.
    virtual std::optional<korvat::DatabaseLogin> askLogin(QWidget* parent, const LoginBox& box) = 0;
};

// The dialogs of the platform.
class QtDialogService : public DialogService {
public:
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

    // The dialogs as they are built before being run; apart so that their
    // settings can be checked without running a modal loop.
    static std::unique_ptr<QMessageBox> createMessageBox(QWidget* owner, const QString& caption,
                                                         const QString& text, DialogButtons buttons,
                                                         DialogIcon icon, const QString& details = {});
    // A choice box as it is built; its buttons in the box's order.
    static std::unique_ptr<QMessageBox> createChoiceBox(QWidget* owner, const ChoiceBox& box);
    static std::unique_ptr<QFileDialog> createFileDialog(QWidget* owner, const QString& lastFileName,
                                                         const OpenDialogSettings& settings);

    // The button a box's result stands for; a box closed without one of its
    // buttons counts as its negative answer.
    static DialogButton answerOf(int standardButton, DialogButtons buttons);

    // The active window of the program when there is one, parent otherwise.
    static QWidget* ownerFor(QWidget* parent);
};
