// Korvat_Kontrol: checks a target after a carry-over against its source and
// tells, in Turkish, what matches and what does not. Exit code 0, 1 or 2.
#include "data/client/SecretMemory.h"
#include "data/domain/ConnectionSettings.h"
#include "kontrol/Kontrol.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>
#include <memory>

namespace {

QtMessageHandler toolkitHandler = nullptr;

// The toolkit's own notes (the runtime folder it falls back on, fonts it
// looks for) are English and nothing the operator can act on; the program
// says what matters itself, in Turkish.
void onlyToolkitFailures(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        toolkitHandler(type, context, message);
}

}  // namespace

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const korvat::kontrol::CommandLine commandLine = korvat::kontrol::parseCommandLine(arguments);
    // A password of the operator's (its file's, or ISC_PASSWORD) is no core's business.
    if (commandLine.options.login.password != korvat::connection_settings::defaultLogin().password)
        korvat::keepCoreDumpsFreeOfSecrets();
    // The PDF is painted with QtGui, which wants a platform; offscreen needs
    // no display, so a terminal on a server writes it too.
    std::unique_ptr<QCoreApplication> application;
    if (commandLine.action == korvat::kontrol::CommandLine::Action::Check &&
        !commandLine.options.pdfPath.isEmpty()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        toolkitHandler = qInstallMessageHandler(onlyToolkitFailures);
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    QTextStream out(stdout);
    QTextStream err(stderr);
    return korvat::kontrol::runCommandLine(commandLine, out, err);
}
