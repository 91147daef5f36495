// Takes a backup of a target, or restores one into it, as the window does,
// and nothing else: the restore that restore_interrupted.sh kills at each of
// its renames and removals.
//   korvat_restore_once backup <target.fdb> <folder>   prints the backup's path
//   korvat_restore_once restore <target.fdb> <backup>  prints the groups restored
#include "carryover/TargetBackup.h"
#include "carryover/TargetRestore.h"
#include "data/client/ProcessLocale.h"
#include "data/domain/u_dm.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstdio>

int main(int argc, char* argv[])
{
    korvat::useClientLibraryLocale();
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 4 || (arguments[1] != u"backup" && arguments[1] != u"restore")) {
        std::fprintf(stderr, "usage: korvat_restore_once backup|restore <target.fdb> <folder|backup>\n");
        return 2;
    }
    try {
        TdmSettings settings;
        settings.defaultTarget = arguments[2];
        settings.backupFolder = arguments[3];
        Tdm module(settings);
        if (arguments[1] == u"backup") {
            const QString path = TargetBackup().ensure(module.IBDatabase2, settings.backupFolder,
                                                       QDateTime::currentDateTime());
            std::printf("%s\n", qPrintable(path));
        } else {
            const RestoredTarget restored = restoreTarget(module.IBDatabase2, arguments[3]);
            std::printf("%lld\n", static_cast<long long>(restored.groups));
        }
        module.shutdown();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "korvat_restore_once: %s\n", error.what());
        return 1;
    }
    return 0;
}
