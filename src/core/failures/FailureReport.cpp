/*
 * Turns an exception into a text for the user plus technical details, and writes such a pair to
 * the log. describeFailure rethrows the exception it is given to sort it by type and passes
 * database errors on to describeDbError, which builds both parts from the error's codes and text.
 * logFailure takes the finished report and formats it as a single log message, so describing and
 * logging stay separate steps.
 */
#include "FailureReport.h"

#include "core/db/DbError.h"
#include "core/db/RecordErrors.h"

#include <QLoggingCategory>
#include <QStringList>
#include <new>
#include <typeinfo>

#if defined(__GNUG__)
#include <cstdlib>
#include <cxxabi.h>
#endif

Q_LOGGING_CATEGORY(lcFailure, "fedmir.failure")

namespace {

QString typeName(const std::type_info &type)
{
#if defined(__GNUG__)
    int status = 0;
    char *name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // The demangler allocates its result with malloc, hence std::free once the text is copied. If
    // it fails, the raw name from type_info is used below.
    if (status == 0 && name) {
        const QString text = QString::fromUtf8(name);
        std::free(name);
        return text;
    }
#endif
    return QString::fromLatin1(type.name());
}

QString kindLine(const std::type_info &type)
{
    return QStringLiteral("Rodzaj błędu: ") + typeName(type);
}

FailureReport describeDbError(const fdb::DbError &e)
{
    QStringList details{QStringLiteral("Komunikat bazy danych: ") + e.message()};
    if (e.sqlCode() != 0)
        details << QStringLiteral("Kod SQL: ") + QString::number(e.sqlCode());
    if (!e.codes().isEmpty()) {
        QStringList codes;
        for (const qintptr c : e.codes())
            codes << QString::number(c);
        details << QStringLiteral("Kody błędu: ") + codes.join(QStringLiteral(", "));
    }
    // Only a QueryError carries a statement, so the cast adds that line just for it. The typeid
    // below also looks at the object's real type, so the kind line names the derived class, not
    // DbError.
    if (const auto *query = dynamic_cast<const fdb::QueryError *>(&e))
        details << QStringLiteral("Zapytanie: ") + query->sql();
    details << kindLine(typeid(e));

    QString message;
    // The first matching case wins, so a lost connection is reported as such before the other
    // tests are asked. The SQL code appears in the message only when no test recognised the error:
    // -901 then gives "(kod SQL -901)".
    if (e.codes().isEmpty()) {
        // Raised by the data layer itself, in Polish already ("Brak połączenia z bazą danych.").
        message = e.message();
    } else if (e.isConnectionLost()) {
        message = QStringLiteral(
            "Połączenie z bazą danych zostało przerwane. Sprawdź, czy serwer bazy danych "
            "działa i czy komputer ma połączenie z siecią, a potem spróbuj ponownie.");
    } else if (e.isLockConflict()) {
        message = QStringLiteral("Te dane zmienia właśnie ktoś inny (inne okno lub inne stanowisko). Spróbuj "
                                 "ponownie za chwilę.");
    } else if (e.isUniqueViolation()) {
        message = QStringLiteral("Taki zapis już jest w bazie danych.");
    } else if (e.sqlCode() != 0) {
        message = QStringLiteral("Baza danych odmówiła wykonania operacji (kod SQL %1).").arg(e.sqlCode());
    } else {
        message = QStringLiteral("Baza danych odmówiła wykonania operacji.");
    }
    return {message, details.join(QLatin1Char('\n'))};
}

} // namespace

FailureReport describeFailure(std::exception_ptr error)
{
    // Rethrowing a null exception_ptr is undefined, so it is answered before the try.
    if (!error)
        return {QStringLiteral("Nieznany błąd."), {}};
    try {
        // Handlers are tried from top to bottom: the specific types must stay above
        // std::exception, which would otherwise take bad_alloc and lose its own text.
        std::rethrow_exception(error);
    } catch (const RecordError &e) {
        return {e.message(), {}};
    } catch (const fdb::DbError &e) {
        return describeDbError(e);
    } catch (const std::bad_alloc &e) {
        return {QStringLiteral("Zabrakło pamięci operacyjnej. Zamknij niepotrzebne okna i programy, a potem "
                               "spróbuj ponownie."),
                kindLine(typeid(e))};
    } catch (const std::exception &e) {
        // The program's own errors carry their Polish text in what().
        return {QString::fromUtf8(e.what()), kindLine(typeid(e))};
    } catch (...) {
        return {QStringLiteral("Nieznany błąd."),
                QStringLiteral("Rodzaj błędu: wyjątek spoza biblioteki standardowej")};
    }
}

void logFailure(const QString &context, const FailureReport &report)
{
    QString line = context + QStringLiteral(": ") + report.message;
    // Details "a\nb" become two lines indented by four spaces under the message, so they read as
    // part of one entry. The copy is needed because replace() changes the string in place.
    if (!report.details.isEmpty())
        line += QStringLiteral("\n    ")
            + QString(report.details).replace(QLatin1Char('\n'), QStringLiteral("\n    "));
    // Without noquote() the text would be put in quotes and its line breaks escaped.
    qCCritical(lcFailure).noquote() << line;
}
