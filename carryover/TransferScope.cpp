/*
 * Keeps one transfer press all-or-nothing. The constructor sets a savepoint in the target's
 * transaction when one is active. run executes the work and, on any failure, rolls back to that
 * savepoint and reloads the shown data sets. A stop is undone silently; any other error is
 * rethrown as a TransferFailedError whose text gains the failing row's line and an undone line.
 */
#include "carryover/TransferScope.h"

#include "data/client/Transaction.h"
#include "data/sets/DataSet.h"
#include "data/values/ErrorText.h"
#include "data/values/Errors.h"

#include <exception>

namespace {

const QString undoneLine = QStringLiteral("Bu aktarımda yazılan kayıtlar geri alındı.");

}  // namespace

QString codeOrNone(const QString& code)
{
    const QString trimmed = code.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("(kodsuz)") : trimmed;
}

QString rowFailureLine(const QString& kind, const QString& code)
{
    return QStringLiteral("%1 %2 aktarılamadı:").arg(kind, codeOrNone(code));
}

TransferScope::TransferScope(korvat::Connection& target, korvat::Transaction& transaction,
                             std::initializer_list<korvat::DataSet*> shown)
    : m_transaction(transaction), m_shown(shown)
{
    // With no active transaction m_savepoint stays empty, so undo returns false and a failure's
    // message gets no undone line.
    if (transaction.inTransaction())
        m_savepoint.emplace(target, transaction, QStringLiteral("KORVAT_AKTARIM"));
}

bool TransferScope::run(const std::function<void()>& work)
{
    try {
        work();
        return true;
    } catch (const Stopped&) {
        undo();
        return false;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        // This short-circuits: without a savepoint nothing is rolled back and undone stays false.
        const bool undone = m_savepoint && undo();
        QString message = messageForErrorBox(error);
        // For example, a failure on stock card K15 reads "Stok kartı K15 aktarılamadı:", then the
        // error's own text, then undoneLine when the rollback held.
        if (!m_rowLine.isEmpty())
            message = m_rowLine + QLatin1Char('\n') + message;
        if (undone)
            message += QLatin1Char('\n') + undoneLine;
        std::throw_with_nested(korvat::TransferFailedError(message));
    }
}

bool TransferScope::undo() noexcept
{
    if (!m_savepoint)
        return false;
    bool undone = true;
    try {
        m_savepoint->rollBack();
    } catch (...) {
        // A lost server has dropped the transaction, and everything of the
        // press with it.
        undone = !m_transaction.inTransaction();
    }
    // Every active shown set is closed and opened again, even when the rollback threw, so its grid
    // shows what the target now holds.
    for (korvat::DataSet* shown : m_shown) {
        try {
            if (shown->active()) {
                shown->close();
                shown->open();
            }
        } catch (...) {
            // The grid stays empty; the error that ended the press is the one to show.
        }
    }
    return undone;
}
