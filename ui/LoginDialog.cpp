/*
 * Builds a modal login prompt from a LoginBox: its caption or the application title, the text as
 * plain text, the offered user name and a hidden password, with "Tamam" as default. login() reads
 * both fields back as typed, untrimmed.
 */
#include "ui/LoginDialog.h"
#include "ui/ApplicationTitle.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

LoginDialog::LoginDialog(QWidget* parent, const LoginBox& box) : QDialog(parent)
{
    setObjectName(QStringLiteral("VeritabaniGirisi"));
    // An empty caption falls back to the application title.
    setWindowTitle(box.caption.isEmpty() ? applicationTitle() : box.caption);
    // Application-modal, so every other window waits for the answer.
    setWindowModality(Qt::ApplicationModal);

    auto text = new QLabel(box.text, this);
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText);  // a file name is never markup

    userEdit = new QLineEdit(box.user, this);
    userEdit->setObjectName(QStringLiteral("kullaniciAdi"));
    passwordEdit = new QLineEdit(this);
    passwordEdit->setObjectName(QStringLiteral("sifre"));
    passwordEdit->setEchoMode(QLineEdit::Password);
    auto fields = new QFormLayout;
    fields->addRow(QStringLiteral("Kullanıcı adı:"), userEdit);
    fields->addRow(QStringLiteral("Şifre:"), passwordEdit);

    auto buttons = new QDialogButtonBox(this);
    // The roles route the buttons to accepted and rejected, which close the dialog with the
    // matching result.
    okButton = buttons->addButton(QStringLiteral("Tamam"), QDialogButtonBox::AcceptRole);
    cancelButton = buttons->addButton(QStringLiteral("Vazgeç"), QDialogButtonBox::RejectRole);
    // Default, so Enter in either field accepts.
    okButton->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(fields);
    layout->addWidget(buttons);

    // The user name is offered; the password is what is usually typed.
    (box.user.isEmpty() ? userEdit : passwordEdit)->setFocus();
}

korvat::DatabaseLogin LoginDialog::login() const
{
    // Read after the dialog closes; an empty password is returned as empty.
    return {userEdit->text(), passwordEdit->text()};
}
