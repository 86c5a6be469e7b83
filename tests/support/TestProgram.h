#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Runs one of our programs to its end, as a script or a scheduled job would.
namespace TestProgram {

struct Run
{
    int exitCode = -1; // -1: it crashed or was killed after the time limit
    QString out;
    QString err;
};

// The command-line program of this build.
QString cliPath();

// Runs `program` with `args` in `env`; a program still running after `timeoutMs` is killed.
Run run(const QString &program, const QStringList &args, const QProcessEnvironment &env,
        int timeoutMs = 120000);

} // namespace TestProgram
