#pragma once

#include <QString>
#include <QStringList>

class IConfiguration;

namespace report {

// The template a report window chose last on this computer: the computer-scope setting
// "Szablon domyślny - " + kind (for the guardians' settlement "Szablon domyślny - Raport
// rozliczenie finansowe rodziców"). The chooser itself belongs to the window.

QString rememberedTemplateKey(const QString &kind);

// The stored name, else defaultName (also without a connected facility).
QString rememberedTemplate(const QString &kind, const QString &defaultName);
QString rememberedTemplate(IConfiguration &settings, const QString &kind, const QString &defaultName);

// Stores name for the next run; false when nothing was stored.
bool rememberTemplate(const QString &kind, const QString &name);
bool rememberTemplate(IConfiguration &settings, const QString &kind, const QString &name);

// The chooser's starting entry: wanted when it is listed, else the first listed name, else empty.
QString startingTemplate(const QStringList &listed, const QString &wanted);

} // namespace report
