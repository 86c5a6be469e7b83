/*
 * Gathers the commands of all subsystems into one table, reads the global options and hands the
 * remaining arguments to the command named. The same table serves the help text, the dispatch and
 * the question whether a command needs a GUI application. Both walks over the arguments stop at
 * the first word that is not a global option or its value, so they have to agree on which options
 * take a value.
 */
#include "CliApplication.h"

#include "core/platform/FirebirdEnvironment.h"

#include <cstdio>

CliApplication::CliApplication() : m_out(stdout), m_err(stderr)
{
    // The order here is the order in the help text, and the first entry wins if two commands share
    // a name.
    m_commands += coreCommands();
    m_commands += mailCommands();
    m_commands += demoCommands();
    m_commands += financeCommands();
    m_commands += reportCommands();
}

bool CliApplication::needsGuiApplication(const QStringList &arguments) const
{
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (a == QLatin1String("--database") || a == QLatin1String("--operator")) {
            // Steps over the option's value so that it is not taken for the command: in
            // "--database x.fdb demo" the index goes from 0 to 2.
            ++i;
            continue;
        }
        // For help or an unknown option run() only prints text, so no GUI is needed.
        if (a.startsWith(QLatin1String("--")) || a == QLatin1String("-h"))
            return false;
        for (const Command &c : m_commands)
            if (c.name == a)
                return c.needsGui;
        return false;
    }
    return false;
}

void CliApplication::printUsage()
{
    m_err << "Użycie: fedmir-cli [--database BAZA] [--operator NAZWA] POLECENIE [OPCJE]\n"
          << "  --database BAZA   ścieżka pliku placówki albo host[/port]:ścieżka na serwerze\n"
          << "                    (domyślnie: ostatnio używana placówka)\n"
          << "  --operator NAZWA  operator (domyślnie: operator główny; hasło w FEDMIR_PASSWORD)\n"
          << "Polecenia:\n";
    for (const Command &c : m_commands)
        m_err << "  " << c.usage << "\n";
    m_err.flush();
}

int CliApplication::run(const QStringList &arguments)
{
    prepareFirebirdEnvironment();
    // The context points at this object's own streams, so a command must not keep it beyond the
    // life of the application object.
    Context ctx{QString(), QString(), QStringList(), &m_out, &m_err};
    int i = 0;
    for (; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (a == QLatin1String("--database") || a == QLatin1String("--operator")) {
            if (i + 1 >= arguments.size()) {
                m_err << "Brak wartości opcji " << a << "\n";
                printUsage();
                return Usage;
            }
            (a == QLatin1String("--database") ? ctx.database : ctx.operatorName) = arguments[++i];
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            printUsage();
            return Success;
        } else if (a.startsWith(QLatin1String("--"))) {
            m_err << "Nieznana opcja: " << a << "\n";
            printUsage();
            return Usage;
        } else {
            break;
        }
    }
    if (i >= arguments.size()) {
        printUsage();
        return Usage;
    }
    const QString name = arguments[i];
    // Everything after the name goes to the command unread, including words that look like global
    // options.
    ctx.args = arguments.mid(i + 1);
    for (const Command &c : m_commands) {
        if (c.name == name) {
            const int code = c.run(ctx);
            // Both streams buffer their text, so they are flushed before the exit code goes back.
            m_out.flush();
            m_err.flush();
            return code;
        }
    }
    m_err << "Nieznane polecenie: " << name << "\n";
    printUsage();
    return Usage;
}
