#pragma once

#include "data/client/Transaction.h"

#include <QString>

#include <memory>
#include <stdexcept>

namespace korvat {
class Connection;
}

// Only one carrier writes into a target at a time. Two presses that each
// looked up the rows already carried and then carried the missing ones
// would otherwise both carry every code, since neither sees the other's rows
// before they are committed.
//
// The lock is a change the server itself holds for us: a transaction of its
// own on the target's attachment alters the database's description (the one
// record of RDB$DATABASE) without waiting, and keeps that change pending for
// as long as the press runs. A second carrier's change of the same record
// then conflicts at once, however far apart the two machines are, and the
// server drops the lock with the attachment if a program dies or loses its
// connection. At the end the change is rolled back: nothing of the lock is
// ever stored. Readers, the product's own sales and even its writes to the
// cards and accounts are not held up: only another lock conflicts.
class CarrierLock {
public:
    // Raised when another carrier holds the lock.
    class Busy : public std::runtime_error {
    public:
        Busy() : std::runtime_error("target busy") { }
        static QString message();
    };

    // Takes the lock on the database `target` is attached to; throws Busy
    // when another program (or another window of this one) holds it. A user
    // that may not change the database's description (neither its owner nor
    // an administrator) carries without the lock: held() tells.
    explicit CarrierLock(korvat::Connection& target);
    ~CarrierLock();
    CarrierLock(CarrierLock&&) noexcept = default;
    CarrierLock& operator=(CarrierLock&&) = delete;

    bool held() const { return m_held; }

private:
    std::unique_ptr<korvat::Transaction> m_lock;
    bool m_held = false;
};
