#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace korvat {

// Every failure of the data layer is one of these: an exception carrying the
// message that the operator will read.
class DataError : public std::exception {
public:
    explicit DataError(QString message);

    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

    // A readable name of the error's kind, for the start-up failure box.
    virtual const char* typeName() const noexcept { return "DataError"; }

private:
    QString m_message;
    QByteArray m_utf8;
};

// The layer's own errors (field, conversion, transaction and connection messages).
class LayerError : public DataError {
public:
    using DataError::DataError;
    const char* typeName() const noexcept override { return "LayerError"; }
};

// A transfer that failed and was undone: its message names the failing row
// on a line before the error's and says that the press was undone. The
// error itself is nested in it, so that a caller can still tell a lost
// connection or a server's refusal by its type (std::rethrow_if_nested).
class TransferFailedError : public LayerError {
public:
    using LayerError::LayerError;
    const char* typeName() const noexcept override { return "TransferFailedError"; }
};

// Builds "<object name>: <message>" for messages raised on behalf of a named object.
QString prefixed(const QString& objectName, const QString& message);

// The client library could not be loaded or lacks an entry point.
class ClientLibraryError : public LayerError {
public:
    using LayerError::LayerError;
    const char* typeName() const noexcept override { return "ClientLibraryError"; }
};

// A setting of a named object could not be applied while the object was being
// created: "Error reading <object>.<setting>: <message>".
class SettingReadError : public DataError {
public:
    SettingReadError(const QString& objectName, const QString& settingName, const QString& message);
    const char* typeName() const noexcept override { return "SettingReadError"; }
};

// An error reported by the database server or its client library.
class ServerError : public DataError {
public:
    ServerError(QString message, long sqlCode, long engineCode);

    long sqlCode() const noexcept { return m_sqlCode; }
    long engineCode() const noexcept { return m_engineCode; }
    const char* typeName() const noexcept override { return "ServerError"; }

private:
    long m_sqlCode;
    long m_engineCode;
};

// The connection to the server is lost (SQL code -902 with a network error):
// no further call can use it. Shown as the server error it is.
class ConnectionLostError : public ServerError {
public:
    using ServerError::ServerError;
};

// SQL code -551: the user lacks a permission.
class NoPermissionError : public ServerError {
public:
    using ServerError::ServerError;
    const char* typeName() const noexcept override { return "NoPermissionError"; }
};

// The server refused the user name and password (isc_login). The message is
// the server's own; whoever asked for the attach knows which database and
// user it was, and says so to the operator.
class LoginRefusedError : public ServerError {
public:
    using ServerError::ServerError;
    const char* typeName() const noexcept override { return "LoginRefusedError"; }
};

// The server refuses a setting of this computer's Firebird client (its
// firebird.conf): the login methods or the wire encryption. The message
// starts with a Turkish line that says which setting to check on which side;
// the server's own lines follow it after "\r\n". Another password would not
// help, so it is no LoginRefusedError.
class ClientSettingRefusedError : public ServerError {
public:
    using ServerError::ServerError;
    const char* typeName() const noexcept override { return "ClientSettingRefusedError"; }
};

// A local file that nothing on this computer opens: no embedded engine
// beside the client, and no Firebird server answering on this computer.
class NoLocalServerError : public ServerError {
public:
    using ServerError::ServerError;
    const char* typeName() const noexcept override { return "NoLocalServerError"; }
};

// A local file of an on-disk structure that this engine does not read (one
// made by an older Firebird), which no server on this machine opened either.
// The message tells the operator, in Turkish, what the file is and what to do.
class OlderFileError : public ServerError {
public:
    using ServerError::ServerError;
    const char* typeName() const noexcept override { return "OlderFileError"; }
};

// A local file of an on-disk structure made by a newer Firebird (4 or 5)
// than this engine's, which no server on this machine opened either. This
// version's tools cannot convert it: its message says to reach it through
// the newer server.
class NewerFileError : public ServerError {
public:
    using ServerError::ServerError;
    const char* typeName() const noexcept override { return "NewerFileError"; }
};

// Faults of a database file that the server reports. Each message starts
// with a Turkish line that names the file, says what is wrong and what to
// do; the server's own lines follow it after "\r\n".

// A local file that another program of this machine holds open with an
// engine of its own, which no server on this machine could serve instead.
class FileInUseError : public ServerError {
public:
    using ServerError::ServerError;
    const char* typeName() const noexcept override { return "FileInUseError"; }
};

// The file, or a folder on its way, does not exist.
class MissingFileError : public ServerError {
public:
    using ServerError::ServerError;
    const char* typeName() const noexcept override { return "MissingFileError"; }
};

// The file is no Firebird database: too short for one, of another format, or damaged.
class NotADatabaseError : public ServerError {
public:
    using ServerError::ServerError;
    const char* typeName() const noexcept override { return "NotADatabaseError"; }
};

// The system does not let this user read or write the file (its mode, or
// that of a folder on its way). A missing permission as any other.
class FileAccessError : public NoPermissionError {
public:
    using NoPermissionError::NoPermissionError;
    const char* typeName() const noexcept override { return "FileAccessError"; }
};

// The disk that holds the file has no room for what the server writes.
class DiskFullError : public ServerError {
public:
    using ServerError::ServerError;
    const char* typeName() const noexcept override { return "DiskFullError"; }
};

}  // namespace korvat
