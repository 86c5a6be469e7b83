/*
 * Runs SQL step files against a Firebird database, either creating it or moving it on from one
 * named step to a later one. run() reads the step list, picks the steps for the mode and hands
 * them to runSteps(), which splits every file before it connects. The statements then execute in
 * list order, with a commit after DDL, at a COMMIT and at the end of a step. The outcome goes back
 * as a Result code with its text in m_error. Optional callbacks carry step names, progress and log
 * lines, and the progress callback can stop the run.
 */
#include "DatabaseUpdater.h"

#include "SqlScript.h"
#include "core/db/Database.h"
#include "core/db/Query.h"
#include "core/db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Only a local path can be tested for existence or have its folder made, so names with a host must
// be told apart. The colon's position decides: "srv:/data/a.fdb" has it at 3 and counts as a host,
// "C:/a.fdb" has it at 1 and a plain path gives -1, so both are local.
bool isServerName(const QString &name)
{
    // "host:path" or "host/port:path"; a Windows-like drive letter "C:" is not a host.
    const int colon = int(name.indexOf(QLatin1Char(':')));
    return colon > 1;
}

} // namespace

QString DatabaseUpdater::resultMessage(int code)
{
    switch (code) {
    case Aborted:
        return QStringLiteral("Aktualizacja danych przerwana przez operatora. Kończę pracę.");
    case ParseError:
        return QStringLiteral("Błąd parsowania skryptu aktualizacji. Kończę pracę.");
    case ExecutionError:
        return QStringLiteral("Błąd wykonania skryptu aktualizacji. Kończę pracę.");
    case CriticalError:
        return QStringLiteral("Krytyczny błąd aplikacji aktualizującej. Kończę pracę.");
    case BadStartStep:
        return QStringLiteral("Nieprawidłowy początkowy krok aktualizacji. Kończę pracę.");
    case BadEndStep:
        return QStringLiteral("Nieprawidłowy końcowy krok aktualizacji. Kończę pracę.");
    case ScriptMissing:
        return QStringLiteral("Plik skryptu aktualizacji nie istnieje. Kończę pracę.");
    // Ok, NothingToDo and unknown codes give an empty string, which a caller can test for to
    // supply its own wording.
    default:
        return {};
    }
}

void DatabaseUpdater::log(const QString &line)
{
    if (onLog)
        onLog(line);
}

// Steps are appended as lines are read, so after a false return the list may already hold the
// steps above the bad line.
bool DatabaseUpdater::readSteps(const QString &scriptPath, QList<Step> *steps, QString *error)
{
    QFile f(scriptPath);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("Nie można odczytać pliku \"%1\".").arg(scriptPath);
        return false;
    }
    const QDir base = QFileInfo(scriptPath).absoluteDir();
    // The brackets stay part of the name: "[56] step56.sql" gives the name "[56]" and the file
    // "step56.sql". Options::stepStart and stepEnd must therefore be written with brackets too.
    static const QRegularExpression stepLine(QStringLiteral("^(\\[[^\\]]+\\])\\s+(\\S.*)$"));
    int lineNo = 0;
    while (!f.atEnd()) {
        // Blank and # lines are counted as well, so the number in an error message matches the
        // line in the file.
        ++lineNo;
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const auto m = stepLine.match(line);
        if (!m.hasMatch()) {
            *error = QStringLiteral("Niezrozumiały wiersz %1 pliku \"%2\".").arg(lineNo).arg(scriptPath);
            return false;
        }
        const QString file = m.captured(2).trimmed();
        // Step files lie beside the list; a name cannot point elsewhere.
        if (file.contains(QLatin1Char('/')) || file.contains(QLatin1Char('\\'))
            || file.startsWith(QLatin1Char('.'))) {
            *error = QStringLiteral("Niedozwolona nazwa pliku kroku \"%1\".").arg(file);
            return false;
        }
        steps->append({m.captured(1), base.filePath(file)});
    }
    return true;
}

int DatabaseUpdater::run(const Options &o)
{
    m_error.clear();
    try {
        // Tested before reading so that a missing list gives ScriptMissing, while an unreadable or
        // malformed one gives ParseError.
        if (!QFileInfo::exists(o.scriptPath)) {
            m_error = resultMessage(ScriptMissing);
            return ScriptMissing;
        }
        QList<Step> all;
        if (!readSteps(o.scriptPath, &all, &m_error))
            return ParseError;

        // Without a start step the run creates the database: only the [create] steps are taken and
        // stepEnd is ignored.
        const bool create = o.stepStart.isEmpty();
        QList<Step> steps;
        if (create) {
            for (const Step &s : all)
                if (s.name.compare(QLatin1String("[create]"), Qt::CaseInsensitive) == 0)
                    steps.append(s);
            if (steps.isEmpty()) {
                m_error = QStringLiteral("Skrypt nie zawiera kroku tworzenia bazy danych.");
                return ParseError;
            }
        } else {
            // Names are compared exactly, case included, and if a name is listed twice the last
            // one wins.
            int from = -1;
            for (int i = 0; i < all.size(); ++i)
                if (all[i].name == o.stepStart)
                    from = i;
            if (from < 0) {
                m_error = resultMessage(BadStartStep);
                return BadStartStep;
            }
            int to = int(all.size()) - 1;
            if (!o.stepEnd.isEmpty()) {
                to = -1;
                // The search begins at the start step, so an end step listed before it is refused.
                // With [create], [55], [56], [57], start [56] and end [55], from is 2, to stays -1
                // and the result is BadEndStep.
                for (int i = from; i < all.size(); ++i)
                    if (all[i].name == o.stepEnd)
                        to = i;
                if (to < 0) {
                    m_error = resultMessage(BadEndStep);
                    return BadEndStep;
                }
            }
            // Both ends are included, but a [create] step inside the range is skipped, because
            // this branch works on a database that already exists.
            for (int i = from; i <= to; ++i)
                if (all[i].name.compare(QLatin1String("[create]"), Qt::CaseInsensitive) != 0)
                    steps.append(all[i]);
        }
        return runSteps(o, steps, create);
    } catch (const std::exception &e) {
        m_error = QString::fromUtf8(e.what());
        log(m_error);
        return CriticalError;
    }
}

int DatabaseUpdater::runSteps(const Options &o, const QList<Step> &steps, bool create)
{
    // Read and split every step first, so a broken file stops the run before anything changes.
    QList<QList<SqlScript::Statement>> parsed;
    // One entry is added per step, in the same order, because the execution loop pairs steps[si]
    // with parsed[si].
    for (const Step &s : steps) {
        QFile f(s.file);
        if (!f.open(QIODevice::ReadOnly)) {
            m_error = QStringLiteral("Nie można odczytać pliku kroku \"%1\".").arg(s.file);
            return ParseError;
        }
        parsed.append(SqlScript::split(QString::fromUtf8(f.readAll())));
    }

    fdb::Database db;
    fdb::ConnectParams params;
    params.database = o.databaseName;
    params.user = o.user;
    params.password = o.password;
    params.charset = QStringLiteral("UTF8");
    db.setParams(params);

    try {
        if (create) {
            // An existing local file is never overwritten. For a name with a host the path belongs
            // to the server's disk, so neither this test nor the folder creation applies.
            if (!isServerName(o.databaseName) && QFileInfo::exists(o.databaseName)) {
                m_error = QStringLiteral("Plik bazy danych \"%1\" już istnieje.").arg(o.databaseName);
                return ExecutionError;
            }
            if (!isServerName(o.databaseName))
                QDir().mkpath(QFileInfo(o.databaseName).absolutePath());
            log(QStringLiteral("Tworzenie bazy danych %1").arg(o.databaseName));
            db.create(fdb::CreateParams());
        } else {
            db.open();
        }
    } catch (const fdb::DbError &e) {
        m_error = e.message();
        log(m_error);
        return ExecutionError;
    }

    for (int si = 0; si < steps.size(); ++si) {
        const Step &step = steps[si];
        if (onStep)
            onStep(step.name);
        log(QStringLiteral("Krok %1").arg(step.name));
        const auto &statements = parsed[si];
        fdb::Transaction tr(db);
        int done = 0;
        for (const SqlScript::Statement &st : statements) {
            try {
                // A commit ends the transaction, so the statement after it needs a new one.
                tr.startIfNeeded();
                if (SqlScript::isCommit(st.text)) {
                    tr.commit();
                } else {
                    fdb::Query q(tr, st.text);
                    q.execute();
                    q.close();
                    // Firebird carries out DDL at commit, so a later statement in the same step
                    // can use a new table only after this.
                    if (SqlScript::isDdl(st.text))
                        tr.commit();
                }
            } catch (const fdb::DbError &e) {
                m_error =
                    QStringLiteral("Krok %1, wiersz %2: %3").arg(step.name).arg(st.line).arg(e.message());
                log(m_error);
                // A failing rollback is swallowed so that the statement's own error stays the one
                // reported.
                try {
                    tr.rollback();
                } catch (...) {
                }
                if (create) {
                    // A half-built facility is worse than none: remove it so the next start can retry.
                    try {
                        db.drop();
                    } catch (...) {
                        db.close();
                    }
                }
                db.close();
                return ExecutionError;
            }
            ++done;
            // Asked after each statement, so an abort takes effect between statements. With 3 of 8
            // done the percentage is 300 / 8 = 37.
            if (onProgress
                && !onProgress(si + 1, int(steps.size()),
                               int(done * 100 / qMax(1, int(statements.size()))))) {
                try {
                    // This undoes only the work since the last commit; when an existing database
                    // is being stepped, what was committed earlier stays in it.
                    tr.rollback();
                } catch (...) {
                }
                if (create) {
                    try {
                        db.drop();
                    } catch (...) {
                    }
                }
                db.close();
                m_error = resultMessage(Aborted);
                return Aborted;
            }
        }
        try {
            // Commits the data changes made since the last DDL or COMMIT, so the next step starts
            // from stored data.
            tr.commit();
        } catch (const fdb::DbError &e) {
            m_error = e.message();
            db.close();
            return ExecutionError;
        }
    }
    db.close();
    return Ok;
}
