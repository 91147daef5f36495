#include "data/client/ClientEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#ifndef Q_OS_WIN
#include "data/client/ProcessLocale.h"

#include <unistd.h>
#endif

namespace korvat {

QString chooseEmbeddedLockFolder(const QString& defaultFolder, const QString& privateFolder)
{
#ifdef Q_OS_WIN
    Q_UNUSED(defaultFolder);
    Q_UNUSED(privateFolder);
    return {};
#else
    if (qEnvironmentVariableIsSet("FIREBIRD_LOCK"))
        return {};
    const auto mayUse = [](const QString& path, int mode) {
        return ::access(QFile::encodeName(path).constData(), mode) == 0;
    };
    const QFileInfo folder(defaultFolder);
    if (!folder.exists())
        return mayUse(folder.absolutePath(), W_OK | X_OK) ? QString() : privateFolder;
    // The engine must create files there and open those another user left.
    if (!folder.isDir() || !mayUse(defaultFolder, W_OK | X_OK))
        return privateFolder;
    const QFileInfoList entries =
        QDir(defaultFolder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries)
        if (!mayUse(entry.absoluteFilePath(), R_OK | W_OK))
            return privateFolder;
    return {};
#endif
}

namespace {

void useWritableLockFolder()
{
#ifndef Q_OS_WIN
    const QString privateFolder =
        QDir::tempPath() + QStringLiteral("/firebird-") + QString::number(::getuid());
    const QString chosen = chooseEmbeddedLockFolder(QStringLiteral("/tmp/firebird"), privateFolder);
    if (chosen.isEmpty())
        return;
    QDir().mkpath(chosen);
    QFile::setPermissions(chosen, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("FIREBIRD_LOCK", QFile::encodeName(chosen));
#endif
}

}  // namespace

// Debian's Firebird 4 client (Debian 13) names Remote, Engine13 and Loopback
// as its providers, and its Engine13 turns ODS 12 files away as too old. The
// Firebird 3 engine, firebird3.0-server-core's Engine12, still opens them
// when the client is told of it, and the client reads its firebird.conf and
// plugins.conf from $FIREBIRD when that is set. So a folder of this user's
// holds a firebird.conf that names Engine12 and then includes the system's
// own (in these files the first value of a setting wins), and a plugins.conf
// that says where Engine12 lives and includes the system's: the operator's
// server address, authentication and security database stay as the system
// sets them, and no file of another package is touched. That folder becomes
// the client's root too, where it looks for its plugins, its engines'
// character sets and its messages: the engines are named by their files
// (a module found through a linked folder is refused), intl/ is Engine12's
// (Engine13 gets no character set of its own from it; its ODS 13 files open
// with the built-in ones only) and firebird.msg the client's.
OlderEngineConfiguration olderEngineConfiguration(const QByteArray& clientVersion,
                                                  const QString& libraryFolder,
                                                  const QString& systemConfigRoot)
{
    static const QRegularExpression versionPattern(QStringLiteral("Firebird (\\d+)\\.(\\d+)"));
    const QRegularExpressionMatch version = versionPattern.match(QString::fromLatin1(clientVersion));
    if (!version.hasMatch() || version.captured(1).toInt() < 4)
        return {};
    const QString release = version.captured(1) + QLatin1Char('.') + version.captured(2);
    const QString olderRoot = libraryFolder + QStringLiteral("/firebird/3.0");
    const QString engine = olderRoot + QStringLiteral("/plugins/libEngine12.so");
    const QString systemConfig = systemConfigRoot + QLatin1Char('/') + release;
    if (!QFileInfo::exists(engine) || !QFileInfo::exists(systemConfig + QStringLiteral("/firebird.conf")))
        return {};

    const auto encoded = [](const QString& path) { return QFile::encodeName(path); };
    OlderEngineConfiguration configuration;
    configuration.files.append({QStringLiteral("firebird.conf"),
                                "Providers = Remote,Engine13,Engine12,Loopback\ninclude " +
                                    encoded(systemConfig + QStringLiteral("/firebird.conf")) + '\n'});
    QByteArray plugins = "Plugin = Engine12 {\n\tModule = " + encoded(engine) + "\n}\n";
    const QString ownEngine =
        libraryFolder + QStringLiteral("/firebird/") + release + QStringLiteral("/plugins/libEngine13.so");
    if (QFileInfo::exists(ownEngine))
        plugins += "Plugin = Engine13 {\n\tModule = " + encoded(ownEngine) + "\n}\n";
    for (const QString& name : {QStringLiteral("plugins.conf"), QStringLiteral("databases.conf")}) {
        const QString systemFile = systemConfig + QLatin1Char('/') + name;
        QByteArray text = name == QLatin1String("plugins.conf") ? plugins : QByteArray();
        if (QFileInfo::exists(systemFile))
            text += "include " + encoded(systemFile) + '\n';
        configuration.files.append({name, text});
    }
    configuration.links.append({QStringLiteral("intl"), olderRoot + QStringLiteral("/intl")});
    const QString messages =
        libraryFolder + QStringLiteral("/firebird/") + release + QStringLiteral("/firebird.msg");
    if (QFileInfo::exists(messages))
        configuration.links.append({QStringLiteral("firebird.msg"), messages});
    return configuration;
}

void offerOlderEngine(const QByteArray& clientVersion, const QString& libraryFolder)
{
#ifdef Q_OS_WIN
    Q_UNUSED(clientVersion);
    Q_UNUSED(libraryFolder);
#else
    // A configuration the operator chose is left as it is.
    if (qEnvironmentVariableIsSet("FIREBIRD"))
        return;
    const OlderEngineConfiguration configuration =
        olderEngineConfiguration(clientVersion, libraryFolder, QStringLiteral("/etc/firebird"));
    if (configuration.files.isEmpty())
        return;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                           QStringLiteral("/korvat-devir/firebird");
    if (!QDir().mkpath(folder))
        return;
    // Written only when changed, each file at once: two programs starting
    // together see either the old text or the new.
    for (const auto& [name, text] : configuration.files) {
        QFile current(folder + QLatin1Char('/') + name);
        if (current.open(QIODevice::ReadOnly) && current.readAll() == text)
            continue;
        QSaveFile file(folder + QLatin1Char('/') + name);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
            return;
    }
    for (const auto& [name, target] : configuration.links) {
        const QString link = folder + QLatin1Char('/') + name;
        if (QFileInfo(link).symLinkTarget() == target)
            continue;
        QFile::remove(link);
        if (!QFile::link(target, link))
            return;
    }
    qputenv("FIREBIRD", QFile::encodeName(folder));
#endif
}

void prepareClientEnvironment()
{
    useWritableLockFolder();
#ifndef Q_OS_WIN
    useClientLibraryLocale();
#endif
}

}  // namespace korvat
