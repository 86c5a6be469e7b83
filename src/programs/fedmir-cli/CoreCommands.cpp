/*
 * Provides the commands that create a facility's database and print the versions in use. Both take
 * their arguments from the context, write results to its out stream and problems to err, and
 * return the exit code. Creation goes straight to DatabaseUpdater, as there is no facility to open
 * yet; info goes through CliSession and only connects, so it changes nothing. coreCommands hands
 * both to the program as table entries.
 */
#include "CliApplication.h"

#include "CliSession.h"
#include "core/facility/TDM.h"
#include "core/settings/InstallationSettings.h"
#include "core/update/DatabaseUpdater.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// The script is looked up beside the executable, so the working directory does not matter.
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
    // A name with a colon is passed on as typed, as in host:/dane/a.fdb or C:/dane/a.fdb; a plain
    // dane/a.fdb typed in /home/x becomes /home/x/dane/a.fdb.
    o.databaseName = path.contains(QLatin1Char(':')) ? path : QFileInfo(path).absoluteFilePath();
    o.password = InstallationSettings::current().administratorPassword();
    const int code = updater.run(o);
    if (code != DatabaseUpdater::Ok && code != DatabaseUpdater::NothingToDo) {
        const QString general = DatabaseUpdater::resultMessage(code);
        *ctx.err << "Nie utworzono bazy danych placówki \"" << o.databaseName << "\".\n";
        // The updater's own text may equal the general one for the code; then it is printed once.
        if (!updater.errorText().isEmpty() && updater.errorText() != general)
            *ctx.err << updater.errorText() << "\n";
        if (!general.isEmpty())
            *ctx.err << general << "\n";
        return CliApplication::Failure;
    }
    *ctx.out << "Utworzono bazę danych placówki: " << o.databaseName << "\n";
    return CliApplication::Success;
}

int info(CliApplication::Context &ctx)
{
    if (!ctx.args.isEmpty()) {
        *ctx.err << "Użycie: fedmir-cli [--database BAZA] info\n";
        return CliApplication::Usage;
    }
    CliSession session(ctx);
    if (!session.connect())
        return CliApplication::Failure;
    TDM &dm = session.dm();
    const int version = dm.WersjaBazy();
    dm.GetFirebirdInfo();
    // Stays empty when the query for the file's details fails, and is then printed as unknown
    // rather than ending the command.
    QString structure;
    if (dm.GetDatabaseInformation(session.facility()))
        structure = dm.DatabaseInfo().ODSVersion;
    QTextStream &out = *ctx.out;
    out << "Program: Fedmir " << QStringLiteral(FEDMIR_VERSION) << "\n";
    out << "Placówka: " << session.facility().NazwaBazyDanych << "\n";
    out << "Baza danych: " << dm.Database()->ConnectionString << "\n";
    out << "Wersja danych: " << (version < 0 ? QStringLiteral("nieznana") : QString::number(version))
        << " (obsługiwana: " << TDM::WersjaBazyObslugiwana << ")\n";
    out << "Serwer Firebird: "
        << (dm.WersjaSerweraFirebird().isEmpty() ? QStringLiteral("nieznany") : dm.WersjaSerweraFirebird())
        << "\n";
    out << "Struktura pliku (ODS): " << (structure.isEmpty() ? QStringLiteral("nieznana") : structure)
        << "\n";
    return CliApplication::Success;
}

} // namespace

QList<CliApplication::Command> coreCommands()
{
    return {
        {QStringLiteral("create-database"),
         QStringLiteral("create-database ŚCIEŻKA   nowa baza danych placówki"), createDatabase},
        {QStringLiteral("info"),
         QStringLiteral("info                       wersje programu, danych, serwera i struktury pliku"),
         info},
    };
}
