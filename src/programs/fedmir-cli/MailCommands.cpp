/*
 * Sends one fixed test message through a mail server described on the command line and prints what
 * came of it. The options are first collected by name and checked, then copied into the client's
 * account settings; the client sends the message and hands its log lines to a callback. The result
 * goes to out whether or not sending worked, the collected log to err only after a failure.
 */
#include "CliApplication.h"

#include "mail/TvdMailMessage.h"
#include "mail/TvdSMTPClient.h"

#include <QProcessEnvironment>

namespace {

const char *const kSmtpTestUsage =
    "Użycie: fedmir-cli smtp-test --server HOST --port N --tls none|starttls|implicit [--user UŻYTKOWNIK]\n"
    "                             [--ca-file PLIK] --from ADRES --to ADRES\n"
    "Hasło użytkownika podaje zmienna środowiska FEDMIR_SMTP_PASSWORD.\n";

// Sends one test message, for an administrator checking a server; needs no facility.
int smtpTest(CliApplication::Context &ctx)
{
    QHash<QString, QString> options;
    const QStringList known{QStringLiteral("--server"), QStringLiteral("--port"),    QStringLiteral("--tls"),
                            QStringLiteral("--user"),   QStringLiteral("--ca-file"), QStringLiteral("--from"),
                            QStringLiteral("--to")};
    for (int i = 0; i < ctx.args.size(); ++i) {
        const QString &a = ctx.args[i];
        if (!known.contains(a) || i + 1 >= ctx.args.size()) {
            *ctx.err << "Nieznana opcja albo brak wartości: " << a << "\n" << kSmtpTestUsage;
            return CliApplication::Usage;
        }
        // The next argument is taken as the value, whatever it looks like. An option given twice
        // keeps the later value, since insert replaces the earlier one.
        options.insert(a, ctx.args[++i]);
    }
    bool portOk = false;
    // A missing --port yields an empty text, which toInt refuses, so portOk covers both absence
    // and a value that is no number.
    const int port = options.value(QStringLiteral("--port")).toInt(&portOk);
    const QString tls = options.value(QStringLiteral("--tls"));
    const QHash<QString, TTLSMode> modes{{QStringLiteral("none"), TTLSMode::NoTLS},
                                         {QStringLiteral("starttls"), TTLSMode::ExplicitTLS},
                                         {QStringLiteral("implicit"), TTLSMode::ImplicitTLS}};
    if (options.value(QStringLiteral("--server")).isEmpty() || !portOk || !modes.contains(tls)
        || options.value(QStringLiteral("--from")).isEmpty()
        || options.value(QStringLiteral("--to")).isEmpty()) {
        // Only a mode that was typed but is unknown gets its own line; an absent --tls gets just
        // the usage.
        if (!tls.isEmpty() && !modes.contains(tls))
            *ctx.err << "Nieznany tryb --tls: " << tls << "\n";
        *ctx.err << kSmtpTestUsage;
        return CliApplication::Usage;
    }

    // Declared before the client, whose callback refers to it, so it is destroyed after the
    // client.
    QStringList log;
    TvdSMTPClient client([&log](const QString &aLine) { log << aLine; },
                         LogHighLevel | LogSMTP | LogLowLevel | Configuration);
    IvdSMTPAccountSettings &s = client.SMTPAccountSettings();
    // Unlinked before port and mode are set, so that both are used as given, even an uncommon
    // pair.
    s.setLinkedTlsModeAndPort(false);
    s.setSmtpHost(options.value(QStringLiteral("--server")));
    s.setSmtpPort(port);
    s.setTlsMode(modes.value(tls));
    const QString user = options.value(QStringLiteral("--user"));
    // Without --user no authentication is asked for.
    s.setAuthenticationType(user.isEmpty() ? TAuthenticationType::NoneAuth
                                           : TAuthenticationType::DefaultAuth);
    s.setUserName(user);
    // Taken from the environment, so it does not show among the command's arguments; an unset
    // variable gives an empty text.
    s.SetPassword(QProcessEnvironment::systemEnvironment().value(QStringLiteral("FEDMIR_SMTP_PASSWORD")));
    s.setCaFile(options.value(QStringLiteral("--ca-file")));
    s.setSenderEmail(options.value(QStringLiteral("--from")));
    s.setSenderName(QStringLiteral("Fedmir"));

    TvdMailMessage message;
    message.setSubject(QStringLiteral("Mail testowy z programu Fedmir"));
    message.setTextBody(QStringLiteral("To jest wiadomość testowa wysłana z programu Fedmir"));
    message.AddRecipient(options.value(QStringLiteral("--to")), QString());
    const bool sent = client.SendMessage(message);

    *ctx.out << "Wynik: " << sendResultName(client.SendResult()) << "\n"
             << "Kod: " << client.ResultCode() << "\n"
             << "Błąd wewnętrzny: " << client.InternalErrorCode() << "\n"
             << "Opis: " << client.ResultDescription() << "\n";
    if (!sent) {
        *ctx.err << "Log wysyłki:\n";
        for (const QString &line : std::as_const(log))
            *ctx.err << "  " << line << "\n";
    }
    return sent ? CliApplication::Success : CliApplication::Failure;
}

} // namespace

QList<CliApplication::Command> mailCommands()
{
    return {
        {QStringLiteral("smtp-test"),
         QStringLiteral(
             "smtp-test --server HOST --port N --tls none|starttls|implicit [--user U] [--ca-file PLIK] "
             "--from ADRES --to ADRES   próbny e-mail (hasło w FEDMIR_SMTP_PASSWORD)"),
         smtpTest},
    };
}
