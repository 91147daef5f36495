#pragma once

#include "data/values/Errors.h"

#include <QString>

#include <memory>
#include <optional>

namespace korvat {

class FolderLock;

// The file a database path names: symbolic links followed to the file they
// lead to, also when that file is missing for the moment.
QString resolvedDatabaseFile(const QString& path);

// The file of this machine that a database name stands for: its plain
// path, or the path in the name by which the local server serves it
// ("localhost/3050:/..."); nothing for a database of another computer.
std::optional<QString> localDatabaseFile(const QString& databaseName);

// The names a restore uses beside the database file it replaces.
struct SwapNames {
    QString target;    // the database file itself, links resolved
    QString restored;  // "<target>.geri-yukleme": the restore's new file
    QString aside;     // "<target>.geri-yukleme-oncesi": the old file, where two renames swap
    QString journal;   // "<target>.geri-yukleme-gunlugu": what a swap under way has done

    static SwapNames of(const QString& databasePath);
};

// A swap refused before anything changed, its message for the operator.
class SwapRefused : public LayerError {
public:
    using LayerError::LayerError;
    const char* typeName() const noexcept override { return "SwapRefused"; }
};

// Puts a restored database file in its target's place so that the target's
// name holds, at every instant, either the old file or the restored one.
// Where the file system swaps two names in one step (Linux's renameat2,
// Windows' ReplaceFileW), it does; elsewhere two
// renames do it under a journal beside the target, which the next start
// reads (finishInterruptedRestore) if the program ends between them. Only
// one restore of the files of a folder runs at a time.
class TargetSwap {
public:
    // Takes the folder's restore lock (SwapRefused when another restore
    // holds it) and finishes what an earlier restore of the target left.
    explicit TargetSwap(const QString& databasePath);
    ~TargetSwap();
    TargetSwap(const TargetSwap&) = delete;
    TargetSwap& operator=(const TargetSwap&) = delete;

    const SwapNames& names() const { return m_names; }

    // Gives the restored file the owner, group and permissions of the
    // target; SwapRefused, nothing swapped, where this process may not.
    // Nothing on Windows, where the swap keeps the target's ACL itself.
    void takeTargetsOwnerAndMode() const;

    // The restored file takes the target's name; the old file goes.
    // Throws LayerError where a step fails: the target's name then still
    // holds the old file, or the journal says how to finish.
    void swap();

    // Removes the restored file of a restore that is not going on.
    void discardRestored() const;

private:
    SwapNames m_names;
    std::unique_ptr<FolderLock> m_folderLock;
};

// Finishes or undoes a restore of the database `databaseName` (a path, or
// a name by which the local server serves a file) that ended before its swap did (the program killed, the
// computer stopped): the target's name then holds the old file or the restored one again, and nothing of the
// restore is left beside it. Returns what was done, in Turkish, for the operator; empty when there was
// nothing to do or another program's restore is under way there.
QString finishInterruptedRestore(const QString& databaseName);

}  // namespace korvat
