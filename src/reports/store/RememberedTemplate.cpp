/*
 * Remembers one template name for each report kind in the computer-scope settings; the overloads
 * without a settings argument use Configuration().
 */
#include "RememberedTemplate.h"

#include "core/settings/SettingKeys.h"
#include "core/settings/TKonfiguracja.h"

namespace report {

QString rememberedTemplateKey(const QString &kind)
{
    // Part of the stored setting's name: changing this text would lose the choices already saved.
    return QStringLiteral("Szablon domyślny - ") + kind;
}

QString rememberedTemplate(IConfiguration &settings, const QString &kind, const QString &defaultName)
{
    return settings.GetOpcja(rememberedTemplateKey(kind), defaultName, SettingKeys::Scope::Computer);
}

QString rememberedTemplate(const QString &kind, const QString &defaultName)
{
    return rememberedTemplate(Configuration(), kind, defaultName);
}

bool rememberTemplate(IConfiguration &settings, const QString &kind, const QString &name)
{
    return settings.SetOpcja(rememberedTemplateKey(kind), name, SettingKeys::Scope::Computer);
}

bool rememberTemplate(const QString &kind, const QString &name)
{
    return rememberTemplate(Configuration(), kind, name);
}

// Covers a remembered template that has since been removed, so the chooser never starts on an
// unlisted name.
QString startingTemplate(const QStringList &listed, const QString &wanted)
{
    if (listed.contains(wanted))
        return wanted;
    return listed.isEmpty() ? QString() : listed.first();
}

} // namespace report
