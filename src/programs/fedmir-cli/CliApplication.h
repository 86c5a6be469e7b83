#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>

// The command-line program: global options, then one command with its own options.
// Exit codes: 0 success, 1 failure (Polish message on standard error), 2 wrong usage.
class CliApplication
{
public:
    enum ExitCode {
        Success = 0,
        Failure = 1,
        Usage = 2
    };

    struct Context
    {
        QString database; // --database; empty: the facility used last
        QString operatorName; // --operator; empty: the main operator
        QStringList args; // the command's own arguments
        QTextStream *out;
        QTextStream *err;
    };

    struct Command
    {
        QString name;
        QString usage; // one line for the help text
        std::function<int(Context &)> run;
        bool needsGui = false; // lays out or paints pages: main() makes a QGuiApplication
    };

    CliApplication();
    int run(const QStringList &arguments);
    // Whether the command these arguments name (after the global options) needs a
    // QGuiApplication; false for an unknown command or none.
    bool needsGuiApplication(const QStringList &arguments) const;

private:
    QList<Command> m_commands;
    QTextStream m_out;
    QTextStream m_err;
    void printUsage();
};

// Commands of each subsystem, gathered by CliApplication.
QList<CliApplication::Command> coreCommands();
QList<CliApplication::Command> mailCommands();
QList<CliApplication::Command> demoCommands();
QList<CliApplication::Command> financeCommands();
QList<CliApplication::Command> reportCommands();
