#pragma once

#include <QString>

namespace korvat {

// Putting a new file in the place of an old one in one step of the file
// system, so that the name never stands empty.
struct OneStepReplace {
    enum class Outcome {
        // The replacement has the target's name. The old file is left under
        // the replacement's name (Unix: the names traded places) or the
        // backup name (Windows), for the caller to remove.
        Done,
        // The file system offers no such step here: nothing changed.
        NotOffered,
        // Refused: nothing changed.
        Failed,
        // Stopped half-way (Windows): the old file has the backup name, the
        // replacement still its own, the target's name is empty.
        Interrupted
    };
    Outcome outcome = Outcome::NotOffered;
    int systemError = 0;  // an errno number, for Failed and Interrupted
};

// Linux: renameat2 with RENAME_EXCHANGE. Windows: ReplaceFileW, which also
// gives the replacement the old file's security (ACL) and attributes; the
// old file is moved to `backup` on the way.
OneStepReplace replaceInOneStep(const QString& replacement, const QString& target, const QString& backup);

}  // namespace korvat
