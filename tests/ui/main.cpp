#include "tests/ui/UiTest.h"
#include "ui/ApplicationTitle.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <vector>

#ifdef Q_OS_WIN
#include "kontrol/ReportFont.h"
#endif

using namespace Qt::StringLiterals;

namespace {

std::vector<UiTestFactory>& registeredTests()
{
    static std::vector<UiTestFactory> tests;
    return tests;
}

// Runs one test class. On Windows without a console Qt Test logs to the
// debugger only: there the log goes through a file to standard output.
int runLogged(QObject* test, const QStringList& arguments)
{
#ifdef Q_OS_WIN
    if (!arguments.contains(u"-o"_s)) {
        QTemporaryDir folder;
        const QString log = folder.filePath(u"log.txt"_s);
        const int failures = QTest::qExec(test, arguments + QStringList{u"-o"_s, log + u",txt"_s});
        QFile file(log);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray text = file.readAll();
            std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
            std::fflush(stdout);
        }
        return failures;
    }
#endif
    return QTest::qExec(test, arguments);
}

}  // namespace

bool registerUiTest(UiTestFactory factory)
{
    registeredTests().push_back(std::move(factory));
    return true;
}

int main(int argc, char* argv[])
{
    // Never a window on the desktop, even when run by hand.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    application.setApplicationDisplayName(
        applicationTitleFromProgramFile(QCoreApplication::applicationFilePath()));

#ifdef Q_OS_WIN
    // Qt's offscreen platform on Windows lists no font at all: the window's
    // texts are measured in the one the programs carry.
    korvat::kontrol::reportFontFamily();
#endif

    // KORVAT_UI_TEST=<class> runs that test class alone, with the arguments given.
    const QByteArray only = qgetenv("KORVAT_UI_TEST");
    int failures = 0;
    for (const UiTestFactory& create : registeredTests()) {
        const std::unique_ptr<QObject> test = create();
        if (!only.isEmpty() && only != test->metaObject()->className())
            continue;
        failures += runLogged(test.get(), QCoreApplication::arguments());
    }
    return failures == 0 ? 0 : 1;
}
