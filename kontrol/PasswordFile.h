#pragma once

#include <QString>

#include <optional>

namespace korvat::kontrol {

// The password file read, or why it was refused (one line, in Turkish).
struct PasswordFile {
    std::optional<QString> password;  // none when the file could not be opened
    QString refusal;
};

// The password is the file's first line, so that it never shows in the
// process list as an argument would. On Unix the file is held as ssh holds
// a private key: a regular file that only its owner may read. On Windows
// who may read it is its ACL's business (a user's own folders are private
// to that user), which is not judged here.
PasswordFile readPasswordFile(const QString& path);

}  // namespace korvat::kontrol
