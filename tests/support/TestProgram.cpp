/*
 * Starts a program in a child process, waits for it within a time limit and collects its exit code
 * and output.
 */
#include "TestProgram.h"

#include <QProcess>

namespace TestProgram {

QString cliPath()
{
    return QStringLiteral(FEDMIR_BIN_DIR "/fedmir-cli");
}

Run run(const QString &program, const QStringList &args, const QProcessEnvironment &env, int timeoutMs)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    Run r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        // Waits for the killed process to end; r still holds -1.
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace TestProgram
