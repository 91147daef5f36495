/*
 * Manages one attachment to a database file. open first attaches by name. For a file on this
 * computer, certain failures lead to a second attempt through the local server on the configured
 * port, and a failure that remains is turned into a typed error. After attaching, open reads the
 * database's SQL dialect and its default character set, using the internal transaction. close
 * closes every registered user, ends every transaction by its default action, detaches, and only
 * then raises a commit failure. check and forceClose together tear the connection down at once
 * when the client reports that the server is gone.
 */
#include "data/client/Connection.h"

#include <QDir>
#include <QFileInfo>

#include "data/client/ColumnValue.h"
#include "data/client/ParameterBlocks.h"
#include "data/client/Statement.h"
#include "data/values/Errors.h"

#include <algorithm>
#include <array>
#include <atomic>

namespace korvat {

namespace {

// The same file through the Firebird server on this machine.
QString localServerName(const QString& path, int port)
{
    // Example: with port 3050, a relative path becomes "localhost/3050:" followed by its absolute
    // path in native separators.
    return QStringLiteral("localhost/%1:%2")
        .arg(port)
        .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
}

// Parameters of the internal transaction: read-committed with record versions, no waiting on
// locks, and read-only.
const QStringList readTransactionParams = {QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                                           QStringLiteral("nowait"), QStringLiteral("read")};

// The Firebird that makes files of an on-disk structure (its major version).
QString firebirdOfStructure(long major)
{
    // Maps an on-disk structure's major number to a server label; unknown numbers give an empty
    // string, which the callers replace with "Firebird 3".
    switch (major) {
    case 11: return QStringLiteral("Firebird 2.5");
    case 12: return QStringLiteral("Firebird 3");
    case 13: return QStringLiteral("Firebird 4 ya da 5");
    default: return QString();
    }
}

// The on-disk structure's version as the engine reports it: found major and
// minor, then the supported ones.
QString olderFileMessage(const QString& path, const QList<long>& versions)
{
    // versions[0] and versions[1] are the file's major and minor structure numbers, and
    // versions[2] is the engine's supported major. Each part is left out when the list is too
    // short.
    const QString found = versions.size() >= 2
                              ? QStringLiteral(" (disk yapısı %1.%2)").arg(versions[0]).arg(versions[1])
                              : QString();
    const QString engine = versions.size() >= 3 ? firebirdOfStructure(versions[2]) : QString();
    return QStringLiteral(
               "%1 dosyası Firebird'ün daha eski bir sürümüyle oluşturulmuş%2; bu programın %3 "
               "motoru onu açamıyor.\r\n"
               "Dosyayı, onu oluşturan Firebird sürümünün sunucusu üzerinden açın ya da o sürümün gbak "
               "programıyla yedeğini alıp bu sürümün gbak programıyla geri yükleyerek dönüştürün")
        .arg(isLocalDatabaseName(path) ? QFileInfo(path).absoluteFilePath() : path, found,
             engine.isEmpty() ? QStringLiteral("Firebird 3") : engine);
}

// This version's gbak cannot read a newer Firebird's backups: the file is
// reached only through the newer server, on the port of the settings file.
QString newerFileMessage(const QString& path, const QList<long>& versions, int localServerPort)
{
    // Expects at least three numbers; raiseAttachFailure calls it only when it has four.
    const QString maker = firebirdOfStructure(versions[0]);
    const QString engine = firebirdOfStructure(versions[2]);
    const bool local = isLocalDatabaseName(path);
    // Only a local file gets the advice about the port in the settings file, since only such a
    // file was retried through the local server.
    const QString advice =
        local
            ? QStringLiteral("Dosyayı, onu oluşturan Firebird sunucusu üzerinden açın: o sunucunun bu "
                             "bilgisayardaki portunu programın ayar dosyasına YerelSunucuPortu olarak yazın "
                             "(%1 numaralı portta onu açan bir sunucu yok)")
                  .arg(localServerPort)
            : QStringLiteral("Dosyayı, onu oluşturan Firebird sunucusu üzerinden açın");
    return QStringLiteral(
               "%1 dosyası Firebird'ün daha yeni bir sürümüyle%2 oluşturulmuş (disk yapısı %3.%4); "
               "bu programın %5 motoru onu açamıyor.\r\n%6")
        .arg(local ? QFileInfo(path).absoluteFilePath() : path,
             maker.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(maker), QString::number(versions[0]),
             QString::number(versions[1]), engine.isEmpty() ? QStringLiteral("Firebird 3") : engine, advice);
}

// No engine answered for a file of this computer: the client has no
// embedded engine beside it (or was told to use none), and no server
// answered through its local protocols.
bool noEngineAnswered(const ISC_STATUS* status)
{
    // Either a network error or an unavailable engine counts as no engine having answered.
    return ClientLibrary::statusContains(status, isc_network_error) ||
           ClientLibrary::statusContains(status, isc_unavailable);
}

QString noLocalServerMessage(const QString& path, int localServerPort)
{
    return QStringLiteral(
               "%1 dosyası açılamadı: bu bilgisayarda bir Firebird sunucusu çalışmalı. Programın yanında "
               "gömülü Firebird motoru olmadığından dosya bu bilgisayardaki Firebird sunucusu üzerinden "
               "açılır, ama yanıt veren bir sunucu yok (%2 numaralı port da denendi). Firebird sunucusunu "
               "başlatın; sunucu başka bir portta çalışıyorsa o portu programın ayar dosyasına "
               "YerelSunucuPortu olarak yazın")
        .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()))
        .arg(localServerPort);
}

LayerError databaseIsOpen()
{
    return LayerError(QStringLiteral("Cannot perform operation -- DB is currently open"));
}

}  // namespace

// The internal transaction is named after the connection, reads with the read-only parameters, and
// includes this connection from the start.
Connection::Connection(QString objectName, std::shared_ptr<ClientLibrary> client, QString databaseName)
    : m_objectName(std::move(objectName)),
      m_client(client),
      m_databaseName(std::move(databaseName)),
      m_params(buildDatabaseParameterBlock),
      m_internalTransaction(m_objectName + QStringLiteral("InternalTransaction"), client),
      m_attachment(client)
{
    m_internalTransaction.setParams(readTransactionParams);
    m_internalTransaction.addDatabase(this);
}

// Order matters: users close first, then the transactions end while the attachment still exists,
// then the attachment is reset, and only then do the transactions forget this connection. A
// failure from endByDefaultAction is dropped here.
Connection::~Connection()
{
    // Quietly: a destructor reports nothing. Orderly shutdown goes through close().
    closeAll(m_users);
    m_transactions.tellEach([](Transaction& transaction) { transaction.endByDefaultAction(); });
    m_attachment.reset();
    m_transactions.tellEach([this](Transaction& transaction) { transaction.removeDatabase(this); });
}

void Connection::setDatabaseName(const QString& name)
{
    // Setting the same name is allowed even while attached.
    if (name == m_databaseName)
        return;
    if (connected())
        throw databaseIsOpen();
    m_databaseName = name;
}

void Connection::setConnected(bool connected)
{
    if (connected)
        open();
    else
        close();
}

// The name is attached directly first. Only if that fails does attachThroughLocalServer retry
// through the local server, and raiseAttachFailure reports whatever still fails.
void Connection::open()
{
    if (connected())
        throw databaseIsOpen();
    if (m_databaseName.isEmpty())
        throw LayerError(QStringLiteral("Database name is missing"));

    StatusVector status;
    if (!tryAttach(m_databaseName, status)) {
        // A file of this computer that no engine beside the client opened,
        // and (unless the server below answers) no server either.
        const bool noEngine = isLocalDatabaseName(m_databaseName) && noEngineAnswered(status.get());
        bool serverAnswered = false;
        if (!attachThroughLocalServer(status, serverAnswered))
            raiseAttachFailure(status.get(), noEngine && !serverAnswered);
    }

    // The set is reset first, so a failure while reading it never leaves the previous attachment's
    // set behind.
    m_characterSet = CharacterSet();
    try {
        m_databaseSqlDialect = readDatabaseSqlDialect();
        // For example, a dialect 1 database gives min(3, 1) = 1.
        m_sqlDialect = std::min(preferredSqlDialect, m_databaseSqlDialect);
        m_characterSet = readDefaultCharacterSet();
    } catch (...) {
        // forceClose sets m_lost whenever it was attached, so the flag is cleared here before the
        // error is rethrown.
        forceClose();
        m_lost = false;  // never attached for use: nothing to attach again
        throw;
    }
    m_lost = false;
}

bool Connection::tryAttach(const QString& name, StatusVector& status)
{
    const QByteArray& block = parameterBlock();
    const QByteArray encoded = encodeDatabaseName(name);
    m_client->isc_attach_database(status.get(), short(encoded.size()), encoded.constData(),
                                  m_attachment.address(), short(block.size()), block.constData());
    if (!status.failed()) {
        // The counter is shared by every connection in the process, so each successful attach gets
        // a new number, starting at 1.
        static std::atomic<quint64> attachments = 0;
        m_attachedName = name;
        m_attachmentNumber = ++attachments;
        return true;
    }
    // On failure the handle is only dropped, never detached, since nothing was attached.
    m_attachment.forget();
    return false;
}

bool Connection::attachThroughLocalServer(StatusVector& status, bool& serverAnswered)
{
    // A retry happens only for a file held open elsewhere, a file of the wrong structure, or a
    // case where no engine answered, and only when the name is local.
    if (!(ClientLibrary::statusContains(status.get(), isc_already_opened) ||
          ClientLibrary::statusContains(status.get(), isc_wrong_ods) || noEngineAnswered(status.get())) ||
        !isLocalDatabaseName(m_databaseName))
        return false;
    StatusVector throughServer;
    if (tryAttach(localServerName(m_databaseName, m_localServerPort), throughServer))
        return true;
    // Where no server answers, the embedded engine's own error says more.
    serverAnswered = !ClientLibrary::statusContains(throughServer.get(), isc_network_error);
    if (serverAnswered)
        status = throughServer;
    return false;
}

void Connection::raiseAttachFailure(const ISC_STATUS* status, bool noLocalServer)
{
    try {
        m_client->check(status);
    } catch (const ServerError& error) {
        if (noLocalServer)
            throw NoLocalServerError(noLocalServerMessage(m_databaseName, m_localServerPort) +
                                         QStringLiteral("\r\n") + error.message(),
                                     error.sqlCode(), error.engineCode());
        // A wrong-structure error becomes NewerFileError when the file's major number is above the
        // engine's, and OlderFileError otherwise. For example, {13, 0, 12, 0} gives 13 > 12, which
        // is newer.
        if (ClientLibrary::statusContains(status, isc_wrong_ods)) {
            const QList<long> versions = ClientLibrary::statusNumbers(status, isc_wrong_ods);
            if (versions.size() >= 4 && versions[0] > versions[2])
                throw NewerFileError(newerFileMessage(m_databaseName, versions, m_localServerPort),
                                     error.sqlCode(), error.engineCode());
            throw OlderFileError(olderFileMessage(m_databaseName, versions), error.sqlCode(),
                                 error.engineCode());
        }
        throw;
    }
    // check throws for any failed status, so this line only runs if the status held no error.
    throw LayerError(QStringLiteral("The attach failed without an error"));  // not reached
}

std::array<char, 32> Connection::askDatabase(char item)
{
    // The item list must end with isc_info_end. The reply buffer is zeroed so that unused bytes
    // read as nothing.
    const char items[] = {item, isc_info_end};
    std::array<char, 32> reply = {};
    StatusVector status;
    m_client->isc_database_info(status.get(), m_attachment.address(), short(sizeof items), items,
                                short(reply.size()), reply.data());
    check(status.get());
    return reply;
}

void Connection::verifyAlive()
{
    // Asking for the structure version makes a server round trip; check turns a lost connection
    // into ConnectionLostError after forceClose.
    if (connected())
        askDatabase(isc_info_ods_version);
}

int Connection::readDatabaseSqlDialect()
{
    const std::array<char, 32> reply = askDatabase(isc_info_db_sql_dialect);
    // A database that does not answer the item predates dialects: dialect 1.
    return int(ClientLibrary::infoValue(QByteArrayView(reply.data(), qsizetype(reply.size())),
                                        isc_info_db_sql_dialect)
                   .value_or(1));
}

CharacterSet Connection::readDefaultCharacterSet()
{
    // If the internal transaction is already running, it is reused and left running; it is
    // committed only when this method started it.
    Transaction& reading = m_internalTransaction;
    const bool startedHere = !reading.inTransaction();
    if (startedHere)
        reading.start();
    Statement statement(*this, reading);
    statement.prepare(QStringLiteral("select rdb$character_set_name from rdb$database"));
    statement.execute();
    CharacterSet set;
    if (statement.fetch()) {
        const FieldValue name = readColumnValue(statement.output(), 0, FieldDef());
        // If no row comes back or the name is not text, the default CharacterSet is kept.
        if (const QString* text = std::get_if<QString>(&name))
            set = CharacterSet::named(*text);
    }
    statement.closeCursor();
    if (startedHere)
        reading.commit();
    return set;
}

QByteArray Connection::encodeStatementText(const QString& text)
{
    QByteArray bytes;
    // UTF-8 is used only when the database's set is UTF-8 and the text encodes in it; everything
    // else goes through the code page.
    if (m_characterSet.isUtf8() && m_characterSet.encode(text, bytes))
        return bytes;
    return m_codePage.encode(text);
}

void Connection::close()
{
    // The lost flag is cleared even when nothing is attached, so close also ends the lost state.
    m_lost = false;
    if (!connected())
        return;

    closeAll(m_users);

    std::exception_ptr failedCommit;
    // Every transaction is ended even after one fails, and only the first failure is kept to raise
    // at the end.
    m_transactions.tellEach([&failedCommit](Transaction& transaction) {
        std::exception_ptr failure = transaction.endByDefaultAction();
        if (!failedCommit)
            failedCommit = failure;
    });

    // A lost connection may already have been closed by the failed commit.
    if (connected()) {
        StatusVector status;
        m_client->isc_detach_database(status.get(), m_attachment.address());
        if (status.failed()) {
            try {
                check(status.get());
            } catch (...) {
                // A ConnectionLostError from check has already force-closed the attachment, so it
                // is swallowed; any other error while still attached escapes.
                if (connected())
                    throw;  // still attached: the server refused the detach
            }
        }
        // The handle is dropped without a further call, since the detach has already succeeded.
        m_attachment.forget();
    }

    if (failedCommit)
        std::rethrow_exception(failedCommit);
}

// A null pointer leaves users on the internal transaction; the previous default is not removed
// from the connection.
void Connection::setDefaultTransaction(Transaction* transaction)
{
    m_defaultTransaction = transaction;
    if (transaction)
        transaction->addDatabase(this);
}

Transaction& Connection::transactionForUsers()
{
    return m_defaultTransaction ? *m_defaultTransaction : m_internalTransaction;
}

void Connection::removeTransaction(Transaction* transaction)
{
    m_transactions.remove(transaction);
    // Clearing the pointer keeps transactionForUsers from returning a transaction that has gone.
    if (m_defaultTransaction == transaction)
        m_defaultTransaction = nullptr;
}

void Connection::check(const ISC_STATUS* status)
{
    try {
        // Only a lost connection is handled here; every other server error passes through
        // unchanged.
        m_client->check(status);
    } catch (const ConnectionLostError&) {
        forceClose();
        throw;
    }
}

void Connection::forceClose() noexcept
{
    // The lost flag is set only if the connection was actually attached, so a second forceClose
    // does not raise it again.
    m_lost = connected();
    closeAll(m_users);
    m_transactions.tellEach([](Transaction& transaction) { transaction.dropLostHandle(); });
    // Frees the client's side of the attachment; the server is not reached.
    m_attachment.reset();
}

}  // namespace korvat
