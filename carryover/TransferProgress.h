#pragma once

#include <QString>

// What a carry-over tells the one who runs it, row by row, and what it asks
// of it: the window counts rows on its bar and keeps painting; a stop asked
// meanwhile (a termination signal) ends the walk at the next whole row, and
// a step before it (the lookup of the rows already carried, the backup)
// within a thousand rows.
class TransferProgress {
public:
    virtual ~TransferProgress() = default;

    // A step of the press begins: `words` say what it does ("Hedefteki
    // kayıtlar okunuyor …"), empty for the walk itself; `rows` how many rows
    // it goes through, 0 when not known beforehand.
    virtual void beginPhase(const QString& words, int rows)
    {
        Q_UNUSED(words);
        Q_UNUSED(rows);
    }
    // The step has gone through `rows` of its rows.
    virtual void reached(int rows) { Q_UNUSED(rows); }
    // One more row of the planned ones is done.
    virtual void advance() = 0;
    // Between two rows: a moment to keep the screen alive.
    virtual void betweenRows() = 0;
    virtual bool stopRequested() const = 0;
};
