#pragma once

// What a carry-over tells the one who runs it, row by row, and what it asks
// of it: the window counts rows on its bar and keeps painting; a stop asked
// meanwhile (a termination signal) ends the walk at the next whole row.
class TransferProgress {
public:
    virtual ~TransferProgress() = default;

    // One more row of the planned ones is done.
    virtual void advance() = 0;
    // Between two rows: a moment to keep the screen alive.
    virtual void betweenRows() = 0;
    virtual bool stopRequested() const = 0;
};
