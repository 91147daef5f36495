#pragma once

#include "kontrol/DatabaseReader.h"

#include "data/client/ClientLibrary.h"
#include "data/client/Connection.h"
#include "data/client/SqlDescriptorArea.h"
#include "data/client/Transaction.h"
#include "data/domain/ConnectionSettings.h"
#include "data/domain/DatabaseCopy.h"

#include <QString>
#include <functional>
#include <memory>

namespace korvat::kontrol {

// One database of a check, attached as the window program attaches it
// (character set NONE), with the login given, and read in a single read-only snapshot
// transaction, so every table is read as of one moment. It is never written.
class ReadOnlyDatabase : public DatabaseReader {
public:
    // `role` names the database in messages ("Kaynak", "Hedef"). Throws
    // KontrolError when it cannot be attached.
    ReadOnlyDatabase(std::shared_ptr<ClientLibrary> client, const QString& databaseName, QString role,
                     const DatabaseLogin& login = connection_settings::defaultLogin());

    const QString& name() const { return m_name; }
    const QString& role() const override { return m_role; }
    void select(const QString& table, const QString& sql, const RowReader& row) override;

private:
    QString m_name;
    QString m_role;
    DatabaseCopy m_copy;
    Connection m_connection;
    Transaction m_transaction;
};

}  // namespace korvat::kontrol
