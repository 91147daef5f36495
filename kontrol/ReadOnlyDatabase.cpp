/*
 * Attaches one database of a check through a DatabaseCopy of its file and reads it in one
 * read-only snapshot transaction. The constructor gets the copy first, opens the connection on the
 * copy's attach name, removes that name, and then starts the transaction. A client error on the
 * way is rethrown as a KontrolError that names the role and the database. select passes each query
 * to the shared selectRows with the same connection and transaction, so every table comes from the
 * same snapshot, and its error texts get the original file name back in place of the copy's.
 */
#include "kontrol/ReadOnlyDatabase.h"

#include "kontrol/KontrolError.h"

#include "data/domain/ConnectionSettings.h"
#include "data/values/Errors.h"

namespace korvat::kontrol {

namespace {

// One snapshot for every table, read-only, never waiting on a lock.
const QStringList snapshotParams = {QStringLiteral("concurrency"), QStringLiteral("nowait"),
                                    QStringLiteral("read")};

// The copy a check reads, or why there is none as a check's error.
DatabaseCopy copyToRead(const QString& databaseName)
{
    // A DataError from making the copy becomes a KontrolError carrying the same message, as the
    // constructor's other failures do.
    try {
        return DatabaseCopy(databaseName, DatabaseCopy::Reader::Check);
    } catch (const DataError& error) {
        throw KontrolError(error.message());
    }
}

}  // namespace

// The initializers depend on declaration order: m_copy must exist before m_connection reads its
// attach name, and m_role must be set before both object names are built from it.
ReadOnlyDatabase::ReadOnlyDatabase(std::shared_ptr<ClientLibrary> client, const QString& databaseName,
                                   QString role, const DatabaseLogin& login)
    : m_name(databaseName),
      m_role(std::move(role)),
      m_copy(copyToRead(databaseName)),
      m_connection(QStringLiteral("Kontrol") + m_role, client, m_copy.attachName()),
      m_transaction(QStringLiteral("Kontrol") + m_role + QStringLiteral("Okuma"), client)
{
    m_connection.setParams(connection_settings::loginParams(login));
    m_connection.setLocalServerPort(connection_settings::configuredLocalServerPort());
    m_transaction.setParams(snapshotParams);
    // A transaction that is never finished is rolled back, which suits a reader that writes
    // nothing.
    m_transaction.setDefaultAction(TransactionAction::Rollback);
    m_transaction.addDatabase(&m_connection);
    try {
        m_connection.open();
        // The name is removed only after open has succeeded, because open attaches by that name.
        m_copy.removeName();
        m_transaction.start();
    } catch (const FileInUseError& error) {
        // Which program it most likely is, and what to do for a check; the
        // engine's own lines follow the error's general Turkish line.
        throw KontrolError(
            QStringLiteral("%1 veritabanı açılamadı: %2\n"
                           "Dosya bu bilgisayarda başka bir programda açık (örneğin Korvat Devir "
                           "penceresinde). O programı kapatıp kontrolü yeniden çalıştırın.\n%3")
                .arg(m_role, m_name,
                     m_copy.withOriginalName(error.message().section(QStringLiteral("\r\n"), 1))));
    } catch (const LoginRefusedError& error) {
        // The refused user name is put into the message so it shows which login the server turned
        // down.
        throw KontrolError(
            QStringLiteral("%1 veritabanı açılamadı: %2\n"
                           "Sunucu %3 kullanıcı adını ve şifresini kabul etmedi. Veritabanının kullanıcı "
                           "adını ve şifresini --kullanici AD ve --sifre-dosyasi DOSYA seçenekleriyle "
                           "(şifre dosyanın ilk satırında) ya da ISC_USER ve ISC_PASSWORD ortam "
                           "değişkenleriyle verin.\n%4")
                .arg(m_role, m_name, login.user, error.message()));
    } catch (const DataError& error) {
        // Any other client error keeps the engine's text, with the copy's file name mapped back to
        // the original.
        throw KontrolError(QStringLiteral("%1 veritabanı açılamadı: %2\n%3")
                               .arg(m_role, m_name, m_copy.withOriginalName(error.message())));
    }
}

void ReadOnlyDatabase::select(const QString& table, const QString& sql, const RowReader& row)
{
    // Errors raised while reading get the same name mapping as errors raised while opening.
    selectRows(m_connection, m_transaction, m_role, m_name, table, sql, row,
               [this](QString message) { return m_copy.withOriginalName(std::move(message)); });
}

}  // namespace korvat::kontrol
