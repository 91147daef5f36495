#pragma once

#include <QString>

#include <optional>

namespace korvat {

// Why a file could not take another's owner, group and permissions.
struct OwnershipRefusal {
    QString wanted;       // "kullanıcı:grup, 0640"; empty when the files could not be read at all
    int systemError = 0;  // an errno number
};

// Gives `file` the owner, group and permission bits of `model`, so that a
// server running as another user still opens it. Nothing on Windows:
// there ReplaceFileW gives the replacement the replaced file's ACL and
// attributes itself, and owner and mode bits have no meaning of their own.
std::optional<OwnershipRefusal> takeOwnerAndModeOf(const QString& model, const QString& file);

}  // namespace korvat
