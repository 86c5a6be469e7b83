#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Creates a facility database or steps an older one up to the current data version, from the
// update script (a list of named steps, each an SQL file beside it). Shared by fedmir-updater
// and by "fedmir-cli create-database".
class DatabaseUpdater
{
public:
    // The result codes the program understands.
    enum Result {
        Ok = 0,
        Aborted = 1,
        ParseError = 2,
        ExecutionError = 3,
        CriticalError = 4,
        BadStartStep = 5,
        BadEndStep = 6,
        ScriptMissing = 7,
        NothingToDo = 8,
    };

    struct Options
    {
        QString scriptPath; // the step list ("fedmir.upr")
        QString databaseName; // file path or "host/port:path"
        QString stepStart; // "[56]": run the steps from this one on; empty: create the database
        QString stepEnd; // optional last step to run
        QString user = QStringLiteral("SYSDBA");
        QString password;
    };

    struct Step
    {
        QString name; // "[create]", "[56]" ...
        QString file; // full path of its SQL file
    };

    // Called with the name of the step being run, and with progress (step from 1, number of
    // steps, percent of the current step). Returning false from progress aborts the run.
    std::function<void(const QString &stepName)> onStep;
    std::function<bool(int step, int steps, int percent)> onProgress;
    std::function<void(const QString &line)> onLog;

    int run(const Options &options);
    const QString &errorText() const { return m_error; }

    // Reads the step list; an error text when it cannot be read.
    static bool readSteps(const QString &scriptPath, QList<Step> *steps, QString *error);

    static QString resultMessage(int code);

private:
    int runSteps(const Options &o, const QList<Step> &steps, bool create);
    void log(const QString &line);
    QString m_error;
};
