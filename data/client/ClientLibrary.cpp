#include "data/client/ClientLibrary.h"

#include "data/client/ClientCallCounts.h"
#include "data/client/ClientEnvironment.h"
#include "data/client/ClientLocation.h"
#include "data/client/SharedLibrary.h"
#include "data/values/AnsiCodePage.h"
#include "data/values/Errors.h"
#include "data/values/FileFaults.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QtEndian>

namespace korvat {

namespace {

QString missingLibraryMessage(const QString& fileName)
{
    return QStringLiteral("InterBase library %1 not found in the path. Please install InterBase to use this "
                          "functionality")
        .arg(fileName);
}

constexpr long noPermissionSqlCode = -551;
constexpr long lostConnectionSqlCode = -902;
constexpr int interpretBufferSize = 20480;

// On SIGINT and SIGTERM the library would shut every attachment down by
// itself, behind the program's back: rows already reported would be rolled
// back and every handle left invalid while the window stays open. The
// program ends its connections itself, so it refuses that shutdown; the one
// at the end of the process goes ahead.
int refuseShutdownOnSignal(const int reason, const int, void*)
{
    return reason == fb_shutrsn_signal ? 1 : 0;
}

bool isConnectionLost(long sqlCode, long engineCode)
{
    // A server that vanished shows first as a failed read or write on the
    // connection, and only afterwards as the network error proper; all of
    // them leave a connection that no further call can use.
    switch (engineCode) {
    case isc_network_error:
    case isc_net_read_err:
    case isc_net_write_err:
    case isc_lost_db_connection: return sqlCode == lostConnectionSqlCode;
    default: return false;
    }
}

// A fault of a database file, and the file's name as the server gave it.
struct FileFaultReport {
    FileFault fault;
    QString path;
};

QString stringArgument(const ISC_STATUS* status, ISC_STATUS code, qsizetype index)
{
    const QList<QByteArray> strings = ClientLibrary::statusStrings(status, code);
    return index < strings.size() ? QString::fromUtf8(strings[index]) : QString();
}

std::optional<FileFaultReport> fileFaultOf(const ISC_STATUS* status)
{
    // "I/O error during "<operation>" operation for file "<path>"", then the
    // reason: another engine's lock, or the system's error number.
    if (ClientLibrary::statusContains(status, isc_io_error)) {
        const QString operation = stringArgument(status, isc_io_error, 0);
        const QString path = stringArgument(status, isc_io_error, 1);
        if (ClientLibrary::statusContains(status, isc_already_opened))
            return FileFaultReport{FileFault::InUse, path};
        if (const std::optional<int> code = ClientLibrary::statusSystemError(status)) {
            if (const std::optional<FileFault> fault = fileFaultOfSystemError(*code))
                return FileFaultReport{*fault, path};
            return std::nullopt;
        }
        // 0 and ERROR_HANDLE_EOF: a read on Windows that came short.
        if (const std::optional<long> code = ClientLibrary::statusWindowsError(status);
            code && *code != 0 && *code != 38) {
            if (const std::optional<FileFault> fault = fileFaultOfWindowsError(*code))
                return FileFaultReport{*fault, path};
            return std::nullopt;
        }
        // A file shorter than a database's header reads short without a
        // system error ("ReadFile" on Windows).
        if (operation == QLatin1String("read") || operation == QLatin1String("ReadFile"))
            return FileFaultReport{FileFault::NotADatabase, path};
        return std::nullopt;
    }
    if (ClientLibrary::statusContains(status, isc_bad_db_format))
        return FileFaultReport{FileFault::NotADatabase, stringArgument(status, isc_bad_db_format, 0)};
    // "no permission for read-write access to database <path>": the file's
    // mode, not a grant of the database.
    if (ClientLibrary::statusContains(status, isc_no_priv) &&
        stringArgument(status, isc_no_priv, 1) == QLatin1String("database"))
        return FileFaultReport{FileFault::NoPermission, stringArgument(status, isc_no_priv, 2)};
    return std::nullopt;
}

// What to check where the server refuses this computer's client settings;
// empty for any other error.
QString refusedClientSettingLine(const ISC_STATUS* status)
{
    if (ClientLibrary::statusContains(status, isc_wirecrypt_incompatible))
        return QStringLiteral(
            "Sunucu bu bilgisayarın bağlantı şifreleme ayarını kabul etmiyor: bu bilgisayardaki "
            "firebird.conf dosyasının WireCrypt ayarını sunucununkiyle uyumlu yapın (biri Required iken "
            "öteki Disabled olamaz).");
    // The server tells no more than that a login failed, in its own log; a
    // wrong password is isc_login, so this is nearly always a login method
    // of the client's that the server does not take.
    if (ClientLibrary::statusContains(status, isc_login_error))
        return QStringLiteral(
            "Sunucu bu bilgisayarın giriş yöntemini kabul etmiyor: bu bilgisayardaki firebird.conf "
            "dosyasının AuthClient ayarı, sunucunun AuthServer ayarındaki yöntemlerden birini (örneğin Srp) "
            "içermeli; ayrıntısı sunucunun firebird.log dosyasında.");
    return {};
}

[[noreturn]] void throwFileFault(const FileFaultReport& report, const QString& serverText, long sqlCode,
                                 long engineCode)
{
    const QString message = fileFaultLine(report.fault, report.path) + QStringLiteral("\r\n") + serverText;
    switch (report.fault) {
    case FileFault::Missing: throw MissingFileError(message, sqlCode, engineCode);
    case FileFault::NotADatabase: throw NotADatabaseError(message, sqlCode, engineCode);
    case FileFault::NoPermission: throw FileAccessError(message, sqlCode, engineCode);
    case FileFault::InUse: throw FileInUseError(message, sqlCode, engineCode);
    case FileFault::DiskFull: throw DiskFullError(message, sqlCode, engineCode);
    }
    throw ServerError(message, sqlCode, engineCode);
}

// The library's version text, such as "LI-V4.0.5.3140 Firebird 4.0".
QByteArray clientVersion(const SharedLibrary& library)
{
    using VersionCall = void (*)(char*);
    const auto call = reinterpret_cast<VersionCall>(library.symbol("isc_get_client_version"));
    if (!call)
        return {};
    char buffer[256] = {};
    call(buffer);
    return QByteArray(buffer, qstrnlen(buffer, sizeof buffer));
}

// The first of the places where the library is looked for that loads it.
std::optional<SharedLibrary> loadFirst(const QStringList& candidates)
{
    for (const QString& candidate : candidates) {
        SharedLibrary library;
        if (library.load(candidate))
            return library;
    }
    return std::nullopt;
}

}  // namespace

ClientLibrary::ClientLibrary(QString fileName) : m_fileName(std::move(fileName))
{
}

ClientLibrary::~ClientLibrary()
{
    // A loaded library stays loaded until the program ends: its engine may
    // still run threads of its own, and it may still write abandoned cells.
    for (std::unique_ptr<FB_API_HANDLE>& cell : m_abandonedCells)
        (void)cell.release();
}

void ClientLibrary::keepAbandonedCell(std::unique_ptr<FB_API_HANDLE> cell) noexcept
{
    try {
        m_abandonedCells.push_back(std::move(cell));
    } catch (...) {
        (void)cell.release();  // out of memory: leak it rather than free it
    }
}

std::shared_ptr<ClientLibrary> ClientLibrary::load(const QString& fileName)
{
    // The embedded engine needs a lock folder it may write, and file names in UTF-8.
    prepareClientEnvironment();

    std::shared_ptr<ClientLibrary> library(new ClientLibrary(fileName));
    const std::optional<SharedLibrary> loaded = loadFirst(clientLibraryCandidates(fileName));
    if (!loaded)
        throw ClientLibraryError(missingLibraryMessage(fileName));
    library->m_library = std::make_unique<SharedLibrary>(*loaded);

#define KORVAT_RESOLVE_ENTRY_POINT(name)                                                                     \
    library->name = reinterpret_cast<decltype(&::name)>(library->m_library->symbol(#name));                  \
    if (!library->name)                                                                                      \
        throw ClientLibraryError(missingLibraryMessage(fileName));
    KORVAT_CLIENT_ENTRY_POINTS(KORVAT_RESOLVE_ENTRY_POINT)
#undef KORVAT_RESOLVE_ENTRY_POINT

    // The links of the folder resolved (/lib is a link to /usr/lib): the
    // client refuses an engine module named by any path other than the one
    // it resolves itself.
    offerOlderEngine(clientVersion(*library->m_library),
                     SharedLibrary::folderOf(reinterpret_cast<const void*>(library->isc_attach_database)));

    if (client_calls::enabled()) {
#define KORVAT_COUNT_ENTRY_POINT(name)                                                                       \
    library->name = client_calls::counting<client_calls::EntryPoint::name>(library->name);
        KORVAT_CLIENT_ENTRY_POINTS(KORVAT_COUNT_ENTRY_POINT)
#undef KORVAT_COUNT_ENTRY_POINT
    }

    StatusVector status;
    library->fb_shutdown_callback(status.get(), refuseShutdownOnSignal, fb_shut_confirmation, nullptr);
    library->check(status.get());
    return library;
}

std::optional<qint64> ClientLibrary::infoValue(QByteArrayView reply, char item)
{
    // Items as [code][length, 2 bytes][value of that many bytes], numbers
    // little-endian, as isc_vax_integer reads them; decoded here rather than
    // by a call into the library for each statement.
    for (qsizetype at = 0; at + 3 <= reply.size() && reply[at] != isc_info_end;) {
        const char code = reply[at];
        const qsizetype length = qFromLittleEndian<quint16>(reply.data() + at + 1);
        if (at + 3 + length > reply.size())
            break;
        if (code == item && length > 0 && length <= 8) {
            qint64 value = 0;
            for (qsizetype i = length - 1; i >= 0; --i)
                value = (value << 8) | quint8(reply[at + 3 + i]);
            return value;
        }
        at += 3 + length;
    }
    return std::nullopt;
}

bool ClientLibrary::statusContains(const ISC_STATUS* status, ISC_STATUS code)
{
    // Arguments as [kind][value], a counted string as [kind][length][pointer].
    for (int at = 0; at < ISC_STATUS_LENGTH - 1 && status[at] != isc_arg_end;) {
        if (status[at] == isc_arg_gds && status[at + 1] == code)
            return true;
        at += status[at] == isc_arg_cstring ? 3 : 2;
    }
    return false;
}

namespace {

// Calls `take(at)` for each argument that follows the error `code` in a
// status vector, up to the next error code.
template <typename Take> void forEachArgumentOf(const ISC_STATUS* status, ISC_STATUS code, Take take)
{
    bool inCode = false;
    for (int at = 0; at < ISC_STATUS_LENGTH - 1 && status[at] != isc_arg_end;) {
        if (status[at] == isc_arg_gds) {
            if (inCode)
                break;
            inCode = status[at + 1] == code;
        } else if (inCode) {
            take(at);
        }
        at += status[at] == isc_arg_cstring ? 3 : 2;
    }
}

// The value of the status vector's first argument of a kind (a system's
// error number), wherever it stands.
std::optional<ISC_STATUS> firstArgumentOfKind(const ISC_STATUS* status, ISC_STATUS kind)
{
    for (int at = 0; at < ISC_STATUS_LENGTH - 1 && status[at] != isc_arg_end;) {
        if (status[at] == kind)
            return status[at + 1];
        at += status[at] == isc_arg_cstring ? 3 : 2;
    }
    return std::nullopt;
}

}  // namespace

QList<QByteArray> ClientLibrary::statusStrings(const ISC_STATUS* status, ISC_STATUS code)
{
    QList<QByteArray> strings;
    forEachArgumentOf(status, code, [&](int at) {
        if (status[at] == isc_arg_string || status[at] == isc_arg_interpreted)
            strings.append(QByteArray(reinterpret_cast<const char*>(status[at + 1])));
        else if (status[at] == isc_arg_cstring)
            strings.append(QByteArray(reinterpret_cast<const char*>(status[at + 2]), int(status[at + 1])));
    });
    return strings;
}

std::optional<int> ClientLibrary::statusSystemError(const ISC_STATUS* status)
{
    const std::optional<ISC_STATUS> code = firstArgumentOfKind(status, isc_arg_unix);
    return code ? std::optional<int>(int(*code)) : std::nullopt;
}

std::optional<long> ClientLibrary::statusWindowsError(const ISC_STATUS* status)
{
    const std::optional<ISC_STATUS> code = firstArgumentOfKind(status, isc_arg_win32);
    return code ? std::optional<long>(long(*code)) : std::nullopt;
}

QList<long> ClientLibrary::statusNumbers(const ISC_STATUS* status, ISC_STATUS code)
{
    QList<long> numbers;
    forEachArgumentOf(status, code, [&](int at) {
        if (status[at] == isc_arg_number)
            numbers.append(long(status[at + 1]));
    });
    return numbers;
}

void ClientLibrary::check(const ISC_STATUS* status) const
{
    if (!(status[0] == 1 && status[1] != 0))
        return;

    const long sqlCode = isc_sqlcode(status);
    const long engineCode = status[1];

    // The server's lines, message by message. File names in them are UTF-8,
    // as the program sends them; data values are in the code page, whose
    // Turkish texts are almost never valid UTF-8.
    AnsiCodePage codePage;
    QString text;
    const ISC_STATUS* cursor = status;
    char buffer[interpretBufferSize];
    while (fb_interpret(buffer, sizeof buffer, &cursor) > 0) {
        if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
            text += QStringLiteral("\r\n");
        const QByteArrayView line(buffer, qstrnlen(buffer, sizeof buffer));
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString asUtf8 = utf8.decode(line);
        text += utf8.hasError() ? codePage.decode(line) : asUtf8;
    }
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);

    if (const std::optional<FileFaultReport> fault = fileFaultOf(status))
        throwFileFault(*fault, text, sqlCode, engineCode);
    if (const QString refused = refusedClientSettingLine(status); !refused.isEmpty())
        throw ClientSettingRefusedError(refused + QStringLiteral("\r\n") + text, sqlCode, engineCode);
    if (sqlCode == noPermissionSqlCode)
        throw NoPermissionError(text, sqlCode, engineCode);
    if (engineCode == isc_login)
        throw LoginRefusedError(text, sqlCode, engineCode);
    if (isConnectionLost(sqlCode, engineCode))
        throw ConnectionLostError(text, sqlCode, engineCode);
    throw ServerError(text, sqlCode, engineCode);
}

}  // namespace korvat
