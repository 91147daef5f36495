/*
 * Starts the windowed program: termination signals are handled before the application exists,
 * toolkit translations are installed, then runProgram runs with Qt dialogs.
 */
#include "ui/DialogService.h"
#include "ui/Startup.h"
#include "ui/TerminationSignals.h"
#include "ui/Translations.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    TerminationSignals::install();
    QApplication application(argc, argv);
    installToolkitTranslations(application);
    QtDialogService dialogs;
    return runProgram(application, dialogs);
}
