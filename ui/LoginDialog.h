#pragma once

#include "data/domain/ConnectionSettings.h"
#include "ui/DialogService.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

// "Veritabanı girişi": a user name and a hidden password for one database,
// with "Tamam" (the default) and "Vazgeç".
class LoginDialog : public QDialog {
    Q_OBJECT

public:
    LoginDialog(QWidget* parent, const LoginBox& box);

    // The user name and password as typed.
    korvat::DatabaseLogin login() const;

    QLineEdit* userEdit;
    QLineEdit* passwordEdit;
    QPushButton* okButton;
    QPushButton* cancelButton;
};
