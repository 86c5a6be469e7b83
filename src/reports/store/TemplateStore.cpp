/*
 * Lists, reads and saves report templates, which come from a folder on disk and from the program's
 * resources, with the disk file winning when both have the name. Reading runs from load() through
 * source() and location() to templates(), so a name must be in the current listing before its file
 * is opened. save() writes only to the disk folder, after checking the name and parsing the XML.
 * The only state is the folder path set by the constructor; listings are read afresh on each call.
 */
#include "TemplateStore.h"

#include "core/settings/ContextAppPaths.h"
#include "reports/engine/ReportEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace report {

namespace {

const QString ResourceRoot = QStringLiteral(":/reports/");

QString withSlash(const QString &folder)
{
    // An empty folder stays empty: a slash would turn it into the root folder, and the other
    // methods test for empty to know that there is no folder.
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

QString fileNameOf(const QString &name)
{
    return name + QLatin1Char('.') + TemplateSuffix;
}

// One path component: no separator, not "." or "..", nothing a listing could not return.
bool isPlainComponent(const QString &text)
{
    // Looser than the check for new names: "a..b" passes here, so a file already in the folder
    // under such a name can still be read.
    return !text.isEmpty() && text != QLatin1String(".") && text != QLatin1String("..")
        && !text.contains(QLatin1Char('/')) && !text.contains(QLatin1Char('\\')) && !text.contains(QChar(0))
        && !QDir::isAbsolutePath(text);
}

QString invalidNameMessage(const QString &name)
{
    return QStringLiteral("Nieprawidłowa nazwa szablonu wydruku \"%1\". Szablon wybiera się z listy "
                          "szablonów; nazwa nie może wskazywać innego folderu.")
        .arg(name);
}

QString invalidKindMessage(const QString &kind)
{
    return QStringLiteral("Nieprawidłowy rodzaj raportu \"%1\".").arg(kind);
}

} // namespace

// If the program's path is empty as well, the store still serves the built-in templates, but
// save() refuses.
TemplateStore::TemplateStore(const QString &reportsFolder)
    : m_folder(withSlash(reportsFolder.isEmpty() ? appPaths().reportsPath() : reportsFolder))
{ }

QString TemplateStore::kindFolder(const QString &kind) const
{
    return m_folder + kind + QLatin1Char('/');
}

QStringList TemplateStore::builtInTemplates(const QString &kind)
{
    QStringList names;
    if (!isPlainComponent(kind))
        return names;
    const QString suffix = QLatin1Char('.') + TemplateSuffix;
    QStringList entries = QDir(ResourceRoot + kind).entryList(QDir::Files, QDir::Name);
    // The size test skips an entry that is just ".fmr", which would give an empty name.
    for (const QString &entry : entries)
        if (entry.endsWith(suffix) && entry.size() > suffix.size())
            names << entry.chopped(suffix.size());
    return names;
}

QStringList TemplateStore::templates(const QString &kind) const
{
    QStringList names;
    if (!isPlainComponent(kind))
        return names;
    if (!m_folder.isEmpty()) {
        // Case-sensitive, so that every listed name leads back to its own file. An unreadable
        // file is listed all the same: it overrides the built-in one and reading it says why not.
        QDir dir(kindFolder(kind), QStringLiteral("*.") + TemplateSuffix, QDir::Unsorted,
                 QDir::Files | QDir::CaseSensitive);
        const QString suffix = QLatin1Char('.') + TemplateSuffix;
        for (const QString &entry : dir.entryList())
            if (entry.size() > suffix.size())
                names << entry.chopped(suffix.size());
    }
    // Names already found on disk are skipped, so an overridden template is listed once and the
    // built-in ones come last.
    for (const QString &builtIn : builtInTemplates(kind))
        if (!names.contains(builtIn))
            names << builtIn;
    return names;
}

// Looks only at the resources, so it is also true for a template overridden on disk; hasFile() can
// be true for the same name.
bool TemplateStore::isBuiltIn(const QString &kind, const QString &name) const
{
    return isPlainComponent(kind) && isPlainComponent(name)
        && QFileInfo(ResourceRoot + kind + QLatin1Char('/') + fileNameOf(name)).isFile();
}

bool TemplateStore::hasFile(const QString &kind, const QString &name) const
{
    // Without the test for an empty folder, the path would be relative and looked up in the
    // program's working directory.
    return !m_folder.isEmpty() && isPlainComponent(kind) && isPlainComponent(name)
        && QFileInfo(kindFolder(kind) + fileNameOf(name)).isFile();
}

QString TemplateStore::location(const QString &kind, const QString &name) const
{
    // The comparison with the listing is case-sensitive, even on a disk that ignores case.
    if (!isPlainComponent(kind) || !isPlainComponent(name) || !templates(kind).contains(name))
        return {};
    // Testing the disk first is what makes a file there override the built-in template.
    if (hasFile(kind, name))
        return kindFolder(kind) + fileNameOf(name);
    return ResourceRoot + kind + QLatin1Char('/') + fileNameOf(name);
}

// Fills *xml only after a complete read, and leaves it alone on failure. Both pointers may be
// null.
bool TemplateStore::source(const QString &kind, const QString &name, QByteArray *xml, QString *error) const
{
    auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    // location() returns an empty path for a bad kind, a bad name and an unknown template alike,
    // so the first two are checked here to get messages of their own.
    if (!isPlainComponent(kind))
        return fail(invalidKindMessage(kind));
    if (!isPlainComponent(name))
        return fail(invalidNameMessage(name));
    const QString path = location(kind, name);
    if (path.isEmpty()) {
        return fail(QStringLiteral("Nie znaleziono szablonu wydruku \"%1\" w folderze \"%2\".")
                        .arg(name, QDir::toNativeSeparators(kindFolder(kind))));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return fail(QStringLiteral("Nie można odczytać szablonu wydruku \"%1\" (%2): %3")
                        .arg(name, QDir::toNativeSeparators(path), file.errorString()));
    }
    const QByteArray content = file.readAll();
    // readAll() returns whatever it could read and has no failure result, so the file's error
    // state is the only sign of a broken read.
    if (file.error() != QFileDevice::NoError) {
        return fail(QStringLiteral("Nie można odczytać szablonu wydruku \"%1\" (%2): %3")
                        .arg(name, QDir::toNativeSeparators(path), file.errorString()));
    }
    if (xml)
        *xml = content;
    return true;
}

std::shared_ptr<const ReportTemplate> TemplateStore::load(const QString &kind, const QString &name,
                                                          QString *error) const
{
    QByteArray xml;
    // source() has already filled in *error, so nothing is added here.
    if (!source(kind, name, &xml, error))
        return nullptr;
    QString parseError;
    std::shared_ptr<const ReportTemplate> tpl = parseTemplate(xml, &parseError);
    if (!tpl && error) {
        *error =
            QStringLiteral("Szablon wydruku \"%1\" (%2) jest nieprawidłowy: %3").arg(name, kind, parseError);
    }
    return tpl;
}

// Stricter than isPlainComponent, as it judges names about to be created: ".." is refused anywhere
// in the name.
bool TemplateStore::isAcceptableNewName(const QString &name, QString *error)
{
    auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    if (name.trimmed().isEmpty())
        return fail(QStringLiteral("Podaj nazwę szablonu wydruku."));
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QLatin1String("..")) || QDir::isAbsolutePath(name)) {
        return fail(QStringLiteral("Nazwa szablonu wydruku \"%1\" nie może zawierać znaków \"/\", \"\\\" ani "
                                   "\"..\".")
                        .arg(name));
    }
    // Also the characters other systems refuse, so the folder can be copied to any computer.
    static const QString forbidden = QStringLiteral("<>:\"|?*");
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control || forbidden.contains(c)) {
            return fail(QStringLiteral("Nazwa szablonu wydruku \"%1\" zawiera znak, którego nie może mieć "
                                       "nazwa pliku (np. < > : \" | ? *).")
                            .arg(name));
        }
    }
    // trimmed() removes tabs and other white space too, not just spaces.
    if (name != name.trimmed() || name.endsWith(QLatin1Char('.')))
        return fail(QStringLiteral("Nazwa szablonu wydruku \"%1\" nie może zaczynać się ani kończyć spacją, "
                                   "ani kończyć kropką.")
                        .arg(name));
    // Counts UTF-8 bytes with the suffix, since many file systems limit a file name to 255 bytes.
    // That leaves 251 for the name: 125 letters "ł" take 250 and pass, 126 take 252 and do not.
    if (fileNameOf(name).toUtf8().size() > 255)
        return fail(QStringLiteral("Nazwa szablonu wydruku jest zbyt długa."));
    return true;
}

// All checks run before the disk is touched, so a refused name or faulty XML creates no folder. An
// existing file of the same name is replaced.
bool TemplateStore::save(const QString &kind, const QString &name, const QByteArray &xml,
                         QString *error) const
{
    auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    if (!isPlainComponent(kind))
        return fail(invalidKindMessage(kind));
    // The name check writes its own message to *error, so fail() is not used here.
    if (!isAcceptableNewName(name, error))
        return false;
    if (m_folder.isEmpty())
        return fail(
            QStringLiteral("Nie ustalono folderu raportów; nie można zapisać szablonu wydruku \"%1\".")
                .arg(name));
    QString parseError;
    // The parsed template is thrown away; parsing only proves that load() will be able to read the
    // file back.
    if (!parseTemplate(xml, &parseError)) {
        return fail(QStringLiteral("Szablon wydruku \"%1\" nie został zapisany, bo jest nieprawidłowy: %2")
                        .arg(name, parseError));
    }
    const QString folder = kindFolder(kind);
    const QString path = folder + fileNameOf(name);
    // mkpath() also creates missing parent folders and succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        return fail(QStringLiteral("Nie można utworzyć folderu \"%1\" na szablon wydruku \"%2\".")
                        .arg(QDir::toNativeSeparators(folder), name));
    }
    QSaveFile file(path);
    // The order matters: commit() replaces the target, so it runs only after the whole text has
    // been written.
    if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size() || !file.commit()) {
        // The target keeps its earlier content; QSaveFile drops the temporary file.
        return fail(QStringLiteral("Nie można zapisać szablonu wydruku \"%1\" (%2): %3")
                        .arg(name, QDir::toNativeSeparators(path), file.errorString()));
    }
    return true;
}

} // namespace report
