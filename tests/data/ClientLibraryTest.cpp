/*
 * Checks loading of the Firebird client library and how its failures and the engine's status
 * vectors become the program's errors. A missing library and one without the client's entry points
 * both raise ClientLibraryError with one message naming the file. When the data module is being
 * built, that error arrives as a SettingReadError with the setting prefixed. A hand-built status
 * vector for a failed open is run through check once per system error number to choose the error
 * kind and its leading line. The last tests lay out a temporary library folder and configuration
 * root and check what olderEngineConfiguration produces for 3.0 and 4.0 clients.
 */
#include "data/client/ClientLibrary.h"
#include "data/client/ClientEnvironment.h"
#include "data/domain/u_dm.h"
#include "data/values/Errors.h"
#include "tools/builder/TestDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cerrno>

using namespace Qt::StringLiterals;
using namespace korvat;

namespace {

QString missingLibraryMessage(const char* name)
{
    return u"InterBase library %1 not found in the path. Please install InterBase to "
           "use this functionality"_s.arg(QLatin1String(name));
}

}  // namespace

TEST(ClientLibrary, loadsTheFirebirdClientWithEveryEntryPoint)
{
    // With no argument, load opens the library named by defaultFileName and resolves its entry
    // points.
    auto library = ClientLibrary::load();
    EXPECT_EQ(library->fileName(), QString::fromLatin1(ClientLibrary::defaultFileName));
    EXPECT_NE(library->isc_attach_database, nullptr);
    EXPECT_NE(library->fb_interpret, nullptr);
}

TEST(ClientLibrary, missingLibraryNamesItsFile)
{
    try {
        ClientLibrary::load(u"libnothere.so.9"_s);
        FAIL() << "loaded a library that does not exist";
    } catch (const ClientLibraryError& error) {
        EXPECT_EQ(error.message(), missingLibraryMessage("libnothere.so.9"));
    }
}

TEST(ClientLibrary, libraryWithoutTheEntryPointsIsRefusedTheSameWay)
{
    try {
        // This library exists on the system but lacks the client's functions, and it gets the same
        // message as a missing file.
        ClientLibrary::load(u"libz.so.1"_s);
        FAIL() << "accepted a library without the client's entry points";
    } catch (const ClientLibraryError& error) {
        EXPECT_EQ(error.message(), missingLibraryMessage("libz.so.1"));
    }
}

TEST(ClientLibrary, missingLibraryWhileCreatingTheDataModuleIsASettingReadError)
{
    TdmSettings settings;
    settings.clientLibraryFileName = u"libnothere.so.9"_s;
    try {
        Tdm module(settings);
        FAIL() << "the data module was created without its client library";
    } catch (const SettingReadError& error) {
        // The error is raised while the server type setting is being read, so its message is that
        // setting's prefix followed by the library message.
        EXPECT_EQ(error.message(),
                  u"Error reading IBDatabase1.ServerType: "_s + missingLibraryMessage("libnothere.so.9"));
    }
}

// What the engine reports for a failed file operation, built by hand: the
// system's error number decides the error's kind and its Turkish line.
struct SystemErrorCase {
    int code;
    const char* kind;
    const char* line;
};

class FileOperationFailure : public testing::TestWithParam<SystemErrorCase> { };

TEST_P(FileOperationFailure, isAnErrorOfTheKindTheSystemsNumberMeans)
{
    const QByteArray path = "/veri/KORVAT.FDB";
    // The vector reads as an I/O error with the operation and path strings, an open error carrying
    // the system's error number, and a terminator. The string arguments are pointers, so `path`
    // must outlive the call.
    const ISC_STATUS status[] = {isc_arg_gds,        isc_io_error,    isc_arg_string,
                                 ISC_STATUS("open"), isc_arg_string,  ISC_STATUS(path.data()),
                                 isc_arg_gds,        isc_io_open_err, isc_arg_unix,
                                 GetParam().code,    isc_arg_end};
    auto library = ClientLibrary::load();
    try {
        library->check(status);
        FAIL() << "a failed status raised nothing";
    } catch (const ServerError& error) {
        EXPECT_STREQ(error.typeName(), GetParam().kind);
        EXPECT_TRUE(error.message().startsWith(QString::fromUtf8(GetParam().line)))
            << error.message().toStdString();
        EXPECT_TRUE(
            error.message().contains(u"I/O error during \"open\" operation for file \"/veri/KORVAT.FDB\""_s));
    }
}

INSTANTIATE_TEST_SUITE_P(
    ClientLibrary, FileOperationFailure,
    testing::Values(
        SystemErrorCase{ENOENT, "MissingFileError", "/veri/KORVAT.FDB dosyası bulunamadı."},
        SystemErrorCase{ENOTDIR, "MissingFileError", "/veri/KORVAT.FDB dosyası bulunamadı."},
        SystemErrorCase{EACCES, "FileAccessError", "/veri/KORVAT.FDB dosyasını okuma/yazma izniniz yok."},
        SystemErrorCase{EPERM, "FileAccessError", "/veri/KORVAT.FDB dosyasını okuma/yazma izniniz yok."},
        SystemErrorCase{EBUSY, "FileInUseError",
                        "/veri/KORVAT.FDB dosyası başka bir program tarafından kullanılıyor."},
        SystemErrorCase{ENOSPC, "DiskFullError", "/veri/KORVAT.FDB dosyasının bulunduğu diskte yer kalmadı."},
        SystemErrorCase{EIO, "ServerError", "I/O error during \"open\""}));

namespace {

// A library folder with Engine12 beside it and a system configuration of the
// client's release, as Debian 13 lays them out.
struct OlderEngineLayout {
    // Members are initialised in declaration order, so the folder has to be declared before the
    // two paths built from it.
    test::TempFolder folder;
    QString libraryFolder = folder.filePath(u"lib"_s);
    QString configRoot = folder.filePath(u"etc"_s);
    OlderEngineLayout()
    {
        QDir().mkpath(libraryFolder + u"/firebird/3.0/plugins"_s);
        QDir().mkpath(configRoot + u"/4.0"_s);
        for (const QString& file : {libraryFolder + u"/firebird/3.0/plugins/libEngine12.so"_s,
                                    configRoot + u"/4.0/firebird.conf"_s}) {
            QFile touched(file);
            // Opening a file for writing creates it empty. Only its existence matters here.
            touched.open(QIODevice::WriteOnly);
        }
    }
};

}  // namespace

TEST(OlderEngine, aFirebird3ClientIsLeftAsItIs)
{
    OlderEngineLayout layout;
    // A 3.0 client uses its own engine, so no configuration files are produced.
    EXPECT_TRUE(
        olderEngineConfiguration("LI-V3.0.11.33703 Firebird 3.0", layout.libraryFolder, layout.configRoot)
            .files.isEmpty());
}

// In these files the first value of a setting wins: the providers naming
// Engine12 must come before the system's own, which name only Engine13.
TEST(OlderEngine, aFirebird4ClientNamesEngine12AheadOfTheSystemsSettings)
{
    OlderEngineLayout layout;
    const OlderEngineConfiguration configuration =
        olderEngineConfiguration("LI-V4.0.5.3140 Firebird 4.0", layout.libraryFolder, layout.configRoot);
    ASSERT_FALSE(configuration.files.isEmpty());
    EXPECT_EQ(configuration.files[0].first, u"firebird.conf"_s);
    // For example, the file lists Remote, Engine13, Engine12 and Loopback in that order, then
    // includes the system's 4.0 firebird.conf, whose own Providers line is read after this one.
    EXPECT_EQ(configuration.files[0].second, "Providers = Remote,Engine13,Engine12,Loopback\ninclude " +
                                                 QFile::encodeName(layout.configRoot) +
                                                 "/4.0/firebird.conf\n");
}
