#include "CliApplication.h"

#include "core/update/DatabaseUpdater.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString updateScriptPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("update/fedmir.upr"));
}

int createDatabase(CliApplication::Context &ctx)
{
    if (ctx.args.size() != 1 || ctx.args[0].startsWith(QLatin1String("--"))) {
        *ctx.err << "Użycie: fedmir-cli create-database ŚCIEŻKA\n";
        return CliApplication::Usage;
    }
    const QString path = ctx.args[0];
    DatabaseUpdater updater;
    DatabaseUpdater::Options o;
    o.scriptPath = updateScriptPath();
    o.databaseName = path.contains(QLatin1Char(':')) ? path : QFileInfo(path).absoluteFilePath();
    o.password = qEnvironmentVariable("FEDMIR_ADMIN_PASSWORD", QStringLiteral("quillbark"));
    const int code = updater.run(o);
    if (code != DatabaseUpdater::Ok && code != DatabaseUpdater::NothingToDo) {
        const QString general = DatabaseUpdater::resultMessage(code);
        *ctx.err << "Nie utworzono bazy danych placówki \"" << o.databaseName << "\".\n";
        if (!updater.errorText().isEmpty() && updater.errorText() != general)
            *ctx.err << updater.errorText() << "\n";
        if (!general.isEmpty())
            *ctx.err << general << "\n";
        return CliApplication::Failure;
    }
    *ctx.out << "Utworzono bazę danych placówki: " << o.databaseName << "\n";
    return CliApplication::Success;
}

} // namespace

QList<CliApplication::Command> coreCommands()
{
    return {
        {QStringLiteral("create-database"), QStringLiteral("create-database ŚCIEŻKA   nowa baza danych placówki"),
         createDatabase},
    };
}
