#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

namespace report {

class ReportTemplate;

// Report kind folders under the reports folder, and the fixed template names.
// The texts are folder names on the users' disks: never change them.
namespace kinds {
inline const QString RozliczenieRodzicow = QStringLiteral("Raport rozliczenie finansowe rodziców");
inline const QString RozliczenieDzieci = QStringLiteral("Raport rozliczenie finansowe dzieci");
inline const QString RozliczenieDzieciKategoriami = QStringLiteral(
    "Raport rozliczenie finansowe dzieci kategoriami");
inline const QString KartaRodzica = QStringLiteral("Karta rodzica");
inline const QString KartotekaDzieci = QStringLiteral("Kartoteka dzieci");
inline const QString DziennikKartaObecnosci = QStringLiteral("Dziennik - karta obecności");
inline const QString DziennikRamowyRozkladDnia = QStringLiteral("Dziennik - ramowy rozkład dnia");
inline const QString DziennikTygodniowyRozkladZajec = QStringLiteral(
    "Dziennik - tygodniowy rozkład zajęć dodatkowych");
inline const QString DziennikDziennyZapisPracy = QStringLiteral("Dziennik - dzienny zapis pracy");
inline const QString DziennikRejestrIWykazUczeszczania = QStringLiteral(
    "Dziennik - rejestr i wykaz uczęszczania");
inline const QString DziennikInneInformacje = QStringLiteral("Dziennik - inne informacje o dzieciach");
inline const QString DziennikWykazUczeszczaniaNaZajecia = QStringLiteral(
    "Dziennik - wykaz uczęszczania na zajęcia");
inline const QString RaportZaliczki = QStringLiteral("Raport zaliczki");
inline const QString Aktywnosc = QStringLiteral("Aktywność");
inline const QString ListaOperacjiFinansowych = QStringLiteral("Raport lista operacji finansowych");
inline const QString KartotekaWychowawcow = QStringLiteral("Kartoteka wychowawców");
inline const QString KartotekaZajecDodatkowych = QStringLiteral("Kartoteka zajęć dodatkowych");

// Every kind folder above, in the order of the reports table.
inline const QStringList All{RozliczenieRodzicow,
                             RozliczenieDzieci,
                             RozliczenieDzieciKategoriami,
                             KartaRodzica,
                             KartotekaDzieci,
                             DziennikKartaObecnosci,
                             DziennikRamowyRozkladDnia,
                             DziennikTygodniowyRozkladZajec,
                             DziennikDziennyZapisPracy,
                             DziennikRejestrIWykazUczeszczania,
                             DziennikInneInformacje,
                             DziennikWykazUczeszczaniaNaZajecia,
                             RaportZaliczki,
                             Aktywnosc,
                             ListaOperacjiFinansowych,
                             KartotekaWychowawcow,
                             KartotekaZajecDodatkowych};

// The fixed templates (names without the suffix) of the kinds whose window offers no chooser.
namespace fixed {
inline const QString Zaliczki = QStringLiteral("Zaliczki"); // RaportZaliczki
inline const QString WykonywaneCzynnosci = QStringLiteral("Wykonywane czynności"); // Aktywnosc
inline const QString ListaOperacji = QStringLiteral("lista operacji"); // ListaOperacjiFinansowych
inline const QString Wychowawcy = QStringLiteral("Wychowawcy"); // KartotekaWychowawcow
inline const QString ZajeciaDodatkowe = QStringLiteral("Zajęcia dodatkowe"); // KartotekaZajecDodatkowych
} // namespace fixed
} // namespace kinds

// The template file suffix of our own format, without the dot.
inline const QString TemplateSuffix = QStringLiteral("fmr");

// The reports folder (AppPaths' reportsPath(): "Raporty" in the common folder) with one folder
// per report kind. A kind's templates are the "*.fmr" files of its folder plus the default
// templates built into the program (":/reports/<kind>/<name>.fmr"); a file of the same name in
// the folder overrides the built-in one. Only names that templates() lists are accepted, so a
// name can never reach outside the kind folder.
class TemplateStore
{
public:
    explicit TemplateStore(const QString &reportsFolder = {}); // empty: the program's reports folder

    const QString &reportsFolder() const { return m_folder; }
    QString kindFolder(const QString &kind) const; // ends with "/"

    // Names without the suffix: the folder's files in the listing's order, then built-in
    // defaults not overridden.
    QStringList templates(const QString &kind) const;
    bool isBuiltIn(const QString &kind, const QString &name) const;
    bool hasFile(const QString &kind, const QString &name) const; // a file in the kind folder
    // Where source() reads a listed template: the file in the kind folder, else the built-in
    // resource (":/reports/<kind>/<name>.fmr"); empty for a name not listed.
    QString location(const QString &kind, const QString &name) const;
    // The built-in defaults of a kind (names without the suffix, sorted).
    static QStringList builtInTemplates(const QString &kind);

    // The template's text; false with a Polish *error for a name not listed (including any
    // name with a path separator or ".."), or an unreadable file.
    bool source(const QString &kind, const QString &name, QByteArray *xml, QString *error) const;
    // source() parsed; nothing with *error naming the template and the element at fault.
    std::shared_ptr<const ReportTemplate> load(const QString &kind, const QString &name,
                                               QString *error) const;

    // Saves an edited template into the kind folder (creating it), refusing names that are empty,
    // contain "/", "\\", "..", or characters a file name cannot hold, and XML that does not parse.
    bool save(const QString &kind, const QString &name, const QByteArray &xml, QString *error) const;

    // A new name's own check, for the editor's "Zapisz jako".
    static bool isAcceptableNewName(const QString &name, QString *error);

private:
    QString m_folder;
};

} // namespace report
