#include "ui/DialogService.h"
#include "ui/ApplicationTitle.h"
#include "ui/LoginDialog.h"

#include "data/domain/u_dm.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>

namespace {

QMessageBox::StandardButtons standardButtons(DialogButtons buttons)
{
    switch (buttons) {
    case DialogButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case DialogButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case DialogButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case DialogButtons::Ok: break;
    }
    return QMessageBox::Ok;
}

// A box sized to its text alone is narrower than its title, which the
// window manager then cuts short: its layout is held at least as wide as the
// title with room for the frame's buttons. A message box sets its own size,
// so the width goes to its layout, not to the box.
void fitTitle(QMessageBox& box)
{
    auto grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    constexpr int frameButtons = 160;
    const QFontMetrics title(QApplication::font("QMdiSubWindowTitleBar"));
    const int width = title.horizontalAdvance(box.windowTitle()) + frameButtons;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

}  // namespace

QWidget* QtDialogService::ownerFor(QWidget* parent)
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return parent ? parent->window() : nullptr;
}

std::unique_ptr<QMessageBox> QtDialogService::createMessageBox(QWidget* owner, const QString& caption,
                                                               const QString& text, DialogButtons buttons,
                                                               DialogIcon icon, const QString& details)
{
    // Without a caption the frame would show the program file's name.
    auto box = std::make_unique<QMessageBox>(
        icon == DialogIcon::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
        caption.isEmpty() ? applicationTitle() : caption, text, standardButtons(buttons), owner);
    // Every other window of the program is disabled while a box shows.
    box->setWindowModality(Qt::ApplicationModal);
    box->setInformativeText(details);
    fitTitle(*box);
    return box;
}

DialogButton QtDialogService::answerOf(int standardButton, DialogButtons buttons)
{
    switch (buttons) {
    case DialogButtons::YesNo:
        return standardButton == QMessageBox::Yes ? DialogButton::Yes : DialogButton::No;
    case DialogButtons::OkCancel:
        return standardButton == QMessageBox::Ok ? DialogButton::Ok : DialogButton::Cancel;
    case DialogButtons::YesNoCancel:
        return standardButton == QMessageBox::Yes  ? DialogButton::Yes
               : standardButton == QMessageBox::No ? DialogButton::No
                                                   : DialogButton::Cancel;
    case DialogButtons::Ok: break;
    }
    return DialogButton::Ok;
}

DialogButton DialogService::detailedBox(QWidget* parent, const QString& caption, const QString& text,
                                        const QString& details, DialogButtons buttons, DialogIcon icon)
{
    return messageBox(parent, caption, details.isEmpty() ? text : text + QStringLiteral("\n\n") + details,
                      buttons, icon);
}

DialogButton QtDialogService::detailedBox(QWidget* parent, const QString& caption, const QString& text,
                                          const QString& details, DialogButtons buttons, DialogIcon icon)
{
    const auto box = createMessageBox(ownerFor(parent), caption, text, buttons, icon, details);
    return answerOf(box->exec(), buttons);
}

DialogButton QtDialogService::messageBox(QWidget* parent, const QString& caption, const QString& text,
                                         DialogButtons buttons, DialogIcon icon)
{
    const auto box = createMessageBox(ownerFor(parent), caption, text, buttons, icon);
    return answerOf(box->exec(), buttons);
}

std::unique_ptr<QMessageBox> QtDialogService::createChoiceBox(QWidget* owner, const ChoiceBox& box)
{
    auto message = createMessageBox(owner, box.caption, box.text, DialogButtons::Ok, DialogIcon::None);
    message->setStandardButtons(QMessageBox::NoButton);
    if (!box.details.isEmpty()) {
        message->setDetailedText(box.details);
        fitTitle(*message);  // the details laid the box out anew
    }
    for (const QString& label : box.buttons) {
        // One role for all keeps them in the order given on every platform.
        QPushButton* button = message->addButton(label, QMessageBox::ActionRole);
        button->setObjectName(label);
    }
    const auto button = [&](int index) {
        return index >= 0 && index < box.buttons.size() ? message->findChild<QPushButton*>(box.buttons[index])
                                                        : nullptr;
    };
    message->setDefaultButton(button(box.defaultButton));
    message->setEscapeButton(button(box.escapeButton));
    return message;
}

int QtDialogService::choose(QWidget* parent, const ChoiceBox& box)
{
    const auto message = createChoiceBox(ownerFor(parent), box);
    message->exec();
    const QAbstractButton* clicked = message->clickedButton();
    const int pressed = clicked ? int(box.buttons.indexOf(clicked->objectName())) : -1;
    return pressed >= 0 ? pressed : box.escapeButton;
}

void QtDialogService::showSimpleMessage(QWidget* parent, const QString& text)
{
    const auto box =
        createMessageBox(ownerFor(parent), applicationTitle(), text, DialogButtons::Ok, DialogIcon::None);
    box->exec();
}

std::unique_ptr<QFileDialog> QtDialogService::createFileDialog(QWidget* owner, const QString& lastFileName,
                                                               const OpenDialogSettings& settings)
{
    auto dialog = std::make_unique<QFileDialog>(owner, settings.title);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // AnyFile takes a typed name as it is; ExistingFile has the dialog check it.
    dialog->setFileMode(settings.checkExistence ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!settings.filter.isEmpty())
        dialog->setNameFilter(settings.filter);
    dialog->setSizeGripEnabled(settings.resizable);
    if (!lastFileName.isEmpty()) {
        // A native dialog may not move to the selected name's folder by itself.
        dialog->setDirectory(QFileInfo(lastFileName).absolutePath());
        dialog->selectFile(lastFileName);
    } else if (const QDir korvat(QFileInfo(TdmSettings::defaultTargetDatabaseName()).absolutePath());
               korvat.exists()) {
        // Where the program keeps its databases: the default target's folder.
        dialog->setDirectory(korvat.path());
    }
    dialog->setWindowModality(Qt::ApplicationModal);
    return dialog;
}

std::optional<QString> QtDialogService::openFile(QWidget* parent, const QString& lastFileName,
                                                 const OpenDialogSettings& settings)
{
    const auto dialog = createFileDialog(ownerFor(parent), lastFileName, settings);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    // The path goes to the database server, which expects the platform's separators.
    return QDir::toNativeSeparators(dialog->selectedFiles().constFirst());
}

std::optional<QString> QtDialogService::saveFile(QWidget* parent, const QString& title,
                                                 const QString& suggestedPath, const QString& filter)
{
    const QString chosen = QFileDialog::getSaveFileName(ownerFor(parent), title, suggestedPath, filter);
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

void QtDialogService::runDialog(QDialog& dialog)
{
    dialog.exec();
}

std::optional<korvat::DatabaseLogin> QtDialogService::askLogin(QWidget* parent, const LoginBox& box)
{
    LoginDialog dialog(ownerFor(parent), box);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.login();
}
