#include "carryover/CarrierLock.h"

#include "data/client/Connection.h"
#include "data/client/Statement.h"
#include "data/values/Errors.h"

#include <ibase.h>

namespace {

// Whether the server's refusal means that another transaction holds the
// record: a pending change (lock or update conflict, or a deadlock, as a
// nowait transaction is told).
bool heldByAnother(const korvat::ServerError& error)
{
    const QString text = error.message();
    return error.engineCode() == isc_lock_conflict || error.engineCode() == isc_update_conflict ||
           error.engineCode() == isc_deadlock || text.contains(QStringLiteral("lock conflict")) ||
           text.contains(QStringLiteral("update conflicts")) || text.contains(QStringLiteral("deadlock"));
}

}  // namespace

QString CarrierLock::Busy::message()
{
    return QStringLiteral("Hedefe şu anda başka bir programdan aktarım yapılıyor.\n"
                          "O aktarım bitince yeniden deneyin.");
}

CarrierLock::CarrierLock(korvat::Connection& target)
    : m_lock(std::make_unique<korvat::Transaction>(QStringLiteral("AktarimKilidi"), target.sharedClient()))
{
    m_lock->setParams({QStringLiteral("write"), QStringLiteral("nowait"), QStringLiteral("read_committed"),
                       QStringLiteral("rec_version")});
    // Ended by the connection's close, it is undone as well: never stored.
    m_lock->setDefaultAction(korvat::TransactionAction::Rollback);
    m_lock->addDatabase(&target);
    m_lock->start();
    try {
        korvat::Statement change(target, *m_lock);
        change.prepare(QStringLiteral("COMMENT ON DATABASE IS NULL"));
        change.execute();
        m_held = true;
    } catch (const korvat::NoPermissionError&) {
        // Neither the owner nor an administrator: no lock to take.
    } catch (const korvat::ConnectionLostError&) {
        throw;
    } catch (const korvat::ServerError& error) {
        if (!heldByAnother(error))
            throw;
        m_lock->rollback();
        throw Busy();
    }
}

CarrierLock::~CarrierLock()
{
    try {
        if (m_lock && m_lock->inTransaction())
            m_lock->rollback();
    } catch (...) {
        // A lost connection has dropped the lock with itself.
    }
}
